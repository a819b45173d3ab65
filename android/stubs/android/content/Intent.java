package android.content;

import android.os.Parcelable;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Objects;

/** Stand-in: keeps everything put into it readable, as the real one does through its getters. */
public class Intent implements Parcelable {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
    public static final String EXTRA_CHOSEN_COMPONENT_INTENT_SENDER =
            "android.intent.extra.CHOSEN_COMPONENT_INTENT_SENDER";
    public static final String EXTRA_CHOSEN_COMPONENT = "android.intent.extra.CHOSEN_COMPONENT";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 1;
    public static final int FLAG_GRANT_WRITE_URI_PERMISSION = 2;
    public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;

    private String action;
    private String type;
    private int flags;
    private ComponentName component;
    private final Map<String, Object> extras = new LinkedHashMap<>();

    public Intent() {}

    public Intent(Context packageContext, Class<?> cls) {
        component = new ComponentName(packageContext.getPackageName(), cls.getName());
    }

    public Intent(Intent o) {
        action = o.action;
        type = o.type;
        flags = o.flags;
        component = o.component;
        extras.putAll(o.extras);
    }

    public Intent putExtra(String name, String value) { return put(name, value); }
    public Intent putExtra(String name, CharSequence value) { return put(name, value); }
    public Intent putExtra(String name, Parcelable value) { return put(name, value); }

    private Intent put(String name, Object value) {
        extras.put(Objects.requireNonNull(name), value);
        return this;
    }

    public Intent setAction(String action) {
        this.action = action;
        return this;
    }

    public String getAction() { return action; }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public String getType() { return type; }

    public Intent addFlags(int flags) {
        this.flags |= flags;
        return this;
    }

    public int getFlags() { return flags; }
    public ComponentName getComponent() { return component; }
    public boolean hasExtra(String name) { return extras.containsKey(name); }

    public String getStringExtra(String name) {
        Object v = extras.get(name);
        return v instanceof String ? (String) v : null;
    }

    public CharSequence getCharSequenceExtra(String name) {
        Object v = extras.get(name);
        return v instanceof CharSequence ? (CharSequence) v : null;
    }

    @SuppressWarnings("unchecked")
    public <T extends Parcelable> T getParcelableExtra(String name) {
        Object v = extras.get(name);
        return v instanceof Parcelable ? (T) v : null;
    }

    /** Same action, type and component: the identity PendingIntent uses. */
    public boolean filterEquals(Intent o) {
        return o != null && Objects.equals(action, o.action) && Objects.equals(type, o.type)
                && Objects.equals(component, o.component);
    }

    /** Stand-in only: what PendingIntent does for FLAG_UPDATE_CURRENT. */
    public void replaceExtrasFrom(Intent o) {
        extras.clear();
        extras.putAll(o.extras);
    }

    /** Stand-in only: the extras a sender of a mutable pending intent adds. */
    public void fillInExtrasFrom(Intent o) { extras.putAll(o.extras); }

    public static Intent createChooser(Intent target, CharSequence title) {
        return createChooser(target, title, null);
    }

    public static Intent createChooser(Intent target, CharSequence title, IntentSender sender) {
        Intent chooser = new Intent().setAction(ACTION_CHOOSER);
        chooser.put(EXTRA_INTENT, target);
        if (title != null) chooser.put(EXTRA_TITLE, title);
        if (sender != null) chooser.put(EXTRA_CHOSEN_COMPONENT_INTENT_SENDER, sender);
        if (target != null) chooser.flags |= target.flags & (FLAG_GRANT_READ_URI_PERMISSION | FLAG_GRANT_WRITE_URI_PERMISSION);
        return chooser;
    }

    @Override
    public String toString() {
        StringBuilder b = new StringBuilder("Intent {");
        if (action != null) b.append(" act=").append(action);
        if (type != null) b.append(" typ=").append(type);
        if (flags != 0) b.append(" flg=0x").append(Integer.toHexString(flags));
        if (component != null) b.append(" cmp=").append(component.getPackageName()).append('/').append(component.getClassName());
        if (!extras.isEmpty()) b.append(" (has extras)");
        return b.append(" }").toString();
    }
}
