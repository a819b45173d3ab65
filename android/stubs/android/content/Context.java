package android.content;

import java.io.File;

/** Stand-in of the parts the game uses. */
public abstract class Context {
    public abstract Context getApplicationContext();
    public abstract String getPackageName();
    public abstract void startActivity(Intent intent);
    public abstract File getFilesDir();
    public abstract File getExternalFilesDir(String type);
}
