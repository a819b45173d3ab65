package android.content;

import android.app.PendingIntent;
import android.os.Handler;
import android.os.Parcelable;

/** Stand-in. */
public class IntentSender implements Parcelable {
    private final PendingIntent target;

    public IntentSender(PendingIntent target) { this.target = target; }

    public interface OnFinished {
        void onSendFinished(IntentSender sender, Intent intent, int resultCode, String resultData, android.os.Bundle resultExtras);
    }

    public static class SendIntentException extends Exception {
        private static final long serialVersionUID = 1L;

        public SendIntentException(String message) { super(message); }
    }

    /** What the chooser does when a target was picked. */
    public void sendIntent(Context context, int code, Intent fillIn, OnFinished onFinished, Handler handler)
            throws SendIntentException {
        target.send(context, code, fillIn);
    }

    /** Stand-in only: the pending intent behind this sender, for tests. */
    public PendingIntent getPendingIntent() { return target; }
}
