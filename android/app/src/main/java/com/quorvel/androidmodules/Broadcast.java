package com.quorvel.androidmodules;

import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.util.Log;

/**
 * Target of the share chooser's callback: Android calls it when the player picked an app. The game
 * only needs to know that a pick happened, so the chosen component and the "sent" extra are not read.
 * The report goes to the engine, which delivers OnShareAppChosen to the registry object on its main
 * thread.
 */
public class Broadcast extends BroadcastReceiver {
    private static final String TAG = "Broadcast";

    @Override
    public void onReceive(Context context, Intent intent) {
        try {
            nativeOnShareAppChosen();
        } catch (UnsatisfiedLinkError e) {
            // The system may start the process just for this broadcast, without the game's native
            // side: there is no running game to tell, and crashing here would only show an error.
            Log.w(TAG, "share reported while the game is not running");
        }
    }

    private static native void nativeOnShareAppChosen();
}
