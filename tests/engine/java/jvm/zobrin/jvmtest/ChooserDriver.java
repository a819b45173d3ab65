package zobrin.jvmtest;

import android.app.Activity;
import android.content.ComponentName;
import android.content.Intent;
import android.content.IntentSender;

/** Plays the system chooser: the player picks a target app in the last chooser the activity started. */
public final class ChooserDriver {
    private ChooserDriver() {}

    /** Returns whether the chooser had a sender to report the pick to. */
    public static boolean pickTarget(Activity activity) throws IntentSender.SendIntentException {
        Intent chooser = activity.getLastStartedIntent();
        if (chooser == null) return false;
        IntentSender sender = chooser.getParcelableExtra(Intent.EXTRA_CHOSEN_COMPONENT_INTENT_SENDER);
        if (sender == null) return false;
        Intent fillIn = new Intent().putExtra(Intent.EXTRA_CHOSEN_COMPONENT,
                new ComponentName("org.example.messenger", "org.example.messenger.ShareActivity"));
        sender.sendIntent(activity, 0, fillIn, null, null);
        return true;
    }
}
