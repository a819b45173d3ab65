/*
 * Keeps one process-wide handler behind a mutex.
 */
#include "engine/core/ExitWatch.hpp"

#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::function<void()> g_handler;

}  // namespace

void ExitWatch::SetStuckHandler(std::function<void()> handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

void ExitWatch::ReportStuck() {
  std::function<void()> handler;
  {
    std::lock_guard lock(g_mutex);
    // Copied out so the call runs unlocked; a handler that calls SetStuckHandler would otherwise
    // deadlock.
    handler = g_handler;
  }
  if (handler) handler();
}

}  // namespace engine
