package android.app;

import android.content.Context;
import android.content.Intent;
import java.io.File;
import java.util.ArrayList;
import java.util.List;

/** Stand-in: records the intents it starts. */
public class Activity extends Context {
    private final Application application;
    private final List<Intent> started = new ArrayList<>();

    public Activity(Application application) { this.application = application; }

    @Override public Context getApplicationContext() { return application; }
    @Override public String getPackageName() { return application.getPackageName(); }
    @Override public File getFilesDir() { return application.getFilesDir(); }
    @Override public File getExternalFilesDir(String type) { return application.getExternalFilesDir(type); }

    @Override
    public void startActivity(Intent intent) {
        if (intent == null) throw new NullPointerException("intent");
        started.add(intent);
    }

    /** Stand-in only. */
    public Intent getLastStartedIntent() { return started.isEmpty() ? null : started.get(started.size() - 1); }
    public int getStartedCount() { return started.size(); }
}
