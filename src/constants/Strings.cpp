/*
 * Holds the texts in both languages and copies those of the current one into a lookup array. Get
 * reads that array and has it built on first use, in English if no language was set by then;
 * SetLanguage rebuilds it at once. Build takes most texts straight from the table, but puts the
 * credits and the three share texts together itself. Placeholders such as {0} stay in the stored
 * texts, and a caller replaces them with Fill after Get.
 */
#include "src/constants/Strings.hpp"

#include <stdexcept>

#include "engine/core/Lifetime.hpp"

namespace Constants {
namespace {

// One row of the table. A row's position is its id, so a row put in the middle shifts the ids
// after it away from their constants in the header. Count must grow along with the rows: too many
// rows do not compile, but too few do, and leave null pointers that Build would copy from.
struct Text {
  const char* en;
  const char* ru;
};

// Ids 0 and 2 to 56 (id 1, the credits, is the same in both languages and written apart).
// Ids 7, 8 and 48 are made with the store page address when the table is built.
const std::array<Text, Strings::Count> Table = {{
    {"Play", "Играть"},
    {"", ""},
    {"Best", "Лучший"},
    {"Score", "Результат"},
    {"REVIVE?", "ПРОДОЛЖИТЬ?"},
    {"Share", "Поделиться"},
    {"Zobrin Run", "Зобрин - Побег"},
    {"", ""},
    {"", ""},
    {"Not bad", "Неплохо"},
    {"Good", "Хорошо"},
    {"Great!", "Прекрасно!"},
    {"Excellent!", "Отлично!"},
    {"Amazing!!", "Великолепно!!"},
    {"Wonderful!!!", "Поразительно!!!"},
    {"New High Score!!!", "Новый рекорд!!!"},
    {"Total Score: {0}", "Всего очков: {0}"},
    {"To Unlock: {0}", "Чтобы открыть: {0}"},
    {"Unlocked", "Открыто"},
    {"Share with:", "Поделиться:"},
    {"Share the game with your friends and remove ads!", "Поделись игрой с друзьями и убери рекламу!"},
    {"No, thanks", "Нет, спасибо"},
    {"Yes, I'm in!", "Да, конечно!"},
    {"You removed the ads, congratulations!!!", "Реклама убрана, поздравляем!!!"},
    // The Russian "Ok" is a Latin capital O followed by a Cyrillic small ka.
    {"Ok", "O\u043a"},
    {"Close", "Закрыть"},
    {"Thanks! Your support makes our game better. If you have any questions or suggestions, leave a feedback",
     "Спасибо! Ваша поддержка делает нашу игру лучше. Если у Вас есть какие-либо вопросы или предложения, "
     "напишите нам"},
    {"Thanks! Your support makes our game better. Would you mind to rate us on Google Play?",
     "Спасибо! Ваша поддержка делает нашу игру лучше. Оцените нас в Google Play, это очень важно для нас"},
    {"Save", "Сохранить"},
    {"Leave feedback", "Написать"},
    {"Rate", "Оценить"},
    {"Do you like our game?", "Вам нравится наша игра?"},
    {"Submit", "Отправить"},
    {"Cancel", "Отмена"},
    {"Report", "Отзыв"},
    {"Subject (required)", "Тема (обязательно)"},
    {"Description (required)", "Описание (обязательно)"},
    {"Error occurred while submitting. Try again later", "Произошла ошибка. Попробуйте еще раз позднее"},
    {"Report submitted. We will investigate it. Thanks)",
     "Отзыв отправлен. Мы рассмотрим его в ближайшее время. Спасибо)"},
    {"Suggestion", "Предложение"},
    {"Bug", "Проблема"},
    {"E-mail (optional)", "E-mail (необязательно)"},
    {"Your score is copied to clipboard!", "Результат скопирован в буфер обмена!"},
    {"Daily", "Задание дня"},
    {"Best {0} \u00b7 Streak {1}", "Рекорд {0} \u00b7 Серия {1}"},
    {"Daily {0}", "Задание дня {0}"},
    {"Best today", "Лучший за день"},
    {"Streak: {0}", "Серия: {0}"},
    {"", ""},
    {"Watch", "Смотреть"},
    {"Replay", "Повтор"},
    {"Skip", "Пропустить"},
    {"Paused", "Пауза"},
    {"Resume", "Продолжить"},
    {"Tap left or right. Don't let the water reach you!", "Жми слева или справа. Не дай воде догнать тебя!"},
    {"Themes", "Темы"},
    {"In use", "Выбрана"},
    {"#{0} of {1}", "Место {0} из {1}"},
    {"Today's top 10", "Лучшие за день"},
    {"Top 10", "Топ-10"},
    {"Loading\u2026", "Загрузка\u2026"},
    {"No entries yet. Be the first!", "Пока никого нет. Будь первым!"},
    {"The board is unavailable right now", "Таблица сейчас недоступна"},
    {"Player", "Игрок"},
    {"Your name on the daily board", "Имя в таблице дня"},
    {"No name", "Без имени"},
    {"At least {0} characters", "Не меньше {0} символов"},
    {"At most {0} characters", "Не больше {0} символов"},
    {"Only letters, digits, spaces, - and _", "Только буквы, цифры, пробел, - и _"},
}};

// Kept line for line the same as assets/CREDITS.md.
const char* const CreditsText =
    "Credits:\n"
    "Icons in the game - Zobrin Run team from the game's repository\n"
    "Music - Zobrin Run team from the game's repository\n"
    "Jump sound - Zobrin Run team from the game's repository\n"
    "Click sound - Zobrin Run team from the game's repository\n"
    "Game over sound - Zobrin Run team from the game's repository\n"
    "Font - DejaVu fonts team from dejavu-fonts.github.io";

}  // namespace

// Valid ids run from 0 to 68; -1 and 69 both throw. The caller gets a copy, so a text fetched
// earlier keeps its old language after a switch and has to be fetched again.
std::string Strings::Get(int stringId) {
  if (!_built) Build();
  if (stringId < 0 || stringId >= Count) throw std::out_of_range("No string with id " + std::to_string(stringId));
  return _s[static_cast<std::size_t>(stringId)];
}

void Strings::SetLanguage(Lang language, const std::string& storeUrl) {
  _language = language;
  _storeUrl = storeUrl;
  // A restarted app starts English again, until its language service speaks.
  if (!_teardownRegistered) {
    // Keeps a second language switch in the same run from registering the callback again.
    _teardownRegistered = true;
    // The statics outlive the app, so they are put back by hand. The old texts stay in the array,
    // but with _built false the next Get overwrites them in English, and clearing the last flag
    // lets the next run register its own callback.
    engine::Lifetime::OnTeardown([] {
      _language = Lang::English;
      _storeUrl.clear();
      _built = false;
      _teardownRegistered = false;
    });
  }
  Build();
}

// Takes the values one after another and replaces each occurrence of their placeholder: "Best {0}
// · Streak {1}" with 12 and 3 gives "Best 12 · Streak 3". A placeholder without a value stays in
// the text, and a value without a placeholder is ignored.
std::string Strings::Fill(std::string text, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string placeholder = "{" + std::to_string(i) + "}";
    // The search goes on behind the inserted value, so a value that contains its own placeholder
    // cannot make this loop endless.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + values[i].size()))
      text.replace(at, placeholder.size(), values[i]);
  }
  return text;
}

void Strings::Build() {
  const bool russian = _language == Lang::Russian;
  _built = true;

  _s[Credits] = CreditsText;
  for (int id = 0; id < Count; ++id) {
    // The credits' row in the table is blank and would wipe the text set above.
    if (id == Credits) continue;
    const Text& text = Table[static_cast<std::size_t>(id)];
    _s[static_cast<std::size_t>(id)] = russian ? text.ru : text.en;
  }

  // The space belongs to the address, so without one the share texts end right at the hash tag.
  const std::string storeUrl = _storeUrl.empty() ? "" : " " + _storeUrl;
  if (russian) {
    _s[ShareGame] = "Я играю в `" + RuGameName + " - Побег`. Присоединяйся! " + HashTag + storeUrl;
    _s[ShareScore] = "Играю в `" + RuGameName + " - Побег` и мой результат - {0}! Сможешь лучше? " + HashTag + storeUrl;
    _s[ShareDaily] = RuGameName + " - Побег, задание дня {2}: {0}, серия {1} " + HashTag + storeUrl;
  } else {
    _s[ShareGame] = "I'm playing `" + EnGameName + "`. Let's save it! " + HashTag + storeUrl;
    _s[ShareScore] = "I'm playing `" + EnGameName + "` and scored {0}! Can you do better? " + HashTag + storeUrl;
    // The placeholders keep their numbers whatever their place in the sentence: the date is {2}
    // although it comes first, so callers pass score, streak, date for both languages.
    _s[ShareDaily] = EnGameName + " daily {2}: {0}, streak {1} " + HashTag + storeUrl;
  }
}

}  // namespace Constants
