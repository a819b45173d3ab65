package android.app;

import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.content.IntentSender;
import android.os.Build;
import android.os.Parcelable;
import android.util.Log;
import java.util.ArrayList;
import java.util.List;

/** Stand-in of broadcast pending intents, with the system's delivery to the app's declared receivers. */
public final class PendingIntent implements Parcelable {
    public static final int FLAG_UPDATE_CURRENT = 134217728;
    public static final int FLAG_IMMUTABLE = 67108864;
    public static final int FLAG_MUTABLE = 33554432;

    private static final List<PendingIntent> all = new ArrayList<>();

    private final int requestCode;
    private int flags;
    private final Intent intent;

    private PendingIntent(int requestCode, int flags, Intent intent) {
        this.requestCode = requestCode;
        this.flags = flags;
        this.intent = intent;
    }

    public static synchronized PendingIntent getBroadcast(Context context, int requestCode, Intent intent, int flags) {
        if (context == null || intent == null) throw new NullPointerException();
        // Apps that target Android 12 (as store apps must) have to choose mutability.
        if (Build.VERSION.SDK_INT >= 31 && (flags & (FLAG_IMMUTABLE | FLAG_MUTABLE)) == 0) {
            throw new IllegalArgumentException(context.getPackageName()
                    + ": Targeting S+ (version 31 and above) requires that one of FLAG_IMMUTABLE or FLAG_MUTABLE"
                    + " be specified when creating a PendingIntent.");
        }
        for (PendingIntent p : all) {
            if (p.requestCode == requestCode && p.intent.filterEquals(intent)) {
                if ((flags & FLAG_UPDATE_CURRENT) != 0) p.intent.replaceExtrasFrom(intent);
                p.flags = flags;
                return p;
            }
        }
        PendingIntent p = new PendingIntent(requestCode, flags, new Intent(intent));
        all.add(p);
        return p;
    }

    public IntentSender getIntentSender() { return new IntentSender(this); }

    /** Delivers the broadcast to the app's receiver named in the intent, if the manifest declares it. */
    public void send(Context context, int code, Intent fillIn) {
        Intent delivered = new Intent(intent);
        if (fillIn != null && (flags & FLAG_IMMUTABLE) == 0) delivered.fillInExtrasFrom(fillIn);
        Application app = (Application) context.getApplicationContext();
        String receiver = intent.getComponent() == null ? null : intent.getComponent().getClassName();
        if (receiver == null || !app.declaresReceiver(receiver)) {
            Log.w("PendingIntent", "no declared receiver for " + intent);
            return;
        }
        try {
            BroadcastReceiver r = (BroadcastReceiver) Class.forName(receiver).getDeclaredConstructor().newInstance();
            r.onReceive(app, delivered);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("cannot create receiver " + receiver, e);
        }
    }

    /** Stand-in only, for tests. */
    public Intent getIntent() { return new Intent(intent); }
    public int getFlags() { return flags; }
    public int getRequestCode() { return requestCode; }

    /** Stand-in only: forgets every pending intent (a fresh device). */
    public static synchronized void resetAll() { all.clear(); }
}
