package com.quorvel.zobrin;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading the game. SDL2 stays a shared library of its own because
 * SDLActivity checks its version against it at start; SDL_image, SDL_ttf, SDL_mixer and SQLite are
 * linked into libmain.so.
 */
public class ZobrinActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
