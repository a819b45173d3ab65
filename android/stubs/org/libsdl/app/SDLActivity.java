package org.libsdl.app;

/**
 * Compile-time stand-in for SDL's activity (the real one, an android.app.Activity, comes from SDL's
 * release: scripts/android-sources). Only what the game's activity overrides.
 */
public class SDLActivity {
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
