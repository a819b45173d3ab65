package android.app;

import android.content.Context;
import android.content.Intent;
import android.util.AndroidRuntimeException;
import java.io.File;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** Stand-in: the application context, with what the manifest declares. */
public class Application extends Context {
    private final String packageName;
    private final File filesDir;
    private final File externalFilesDir;
    private final Set<String> receivers = new HashSet<>();
    private final List<Intent> started = new ArrayList<>();

    public Application(String packageName, File filesDir, File externalFilesDir) {
        this.packageName = packageName;
        this.filesDir = filesDir;
        this.externalFilesDir = externalFilesDir;
    }

    @Override public Context getApplicationContext() { return this; }
    @Override public String getPackageName() { return packageName; }
    @Override public File getFilesDir() { return filesDir; }
    @Override public File getExternalFilesDir(String type) { return externalFilesDir; }

    @Override
    public void startActivity(Intent intent) {
        if ((intent.getFlags() & Intent.FLAG_ACTIVITY_NEW_TASK) == 0) {
            throw new AndroidRuntimeException("Calling startActivity() from outside of an Activity context requires"
                    + " the FLAG_ACTIVITY_NEW_TASK flag.");
        }
        started.add(intent);
    }

    /** Stand-in only: a receiver entry of the manifest. */
    public void declareReceiver(String className) { receivers.add(className); }
    public boolean declaresReceiver(String className) { return receivers.contains(className); }
}
