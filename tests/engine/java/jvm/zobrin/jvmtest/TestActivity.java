package zobrin.jvmtest;

import android.app.Activity;
import android.app.Application;
import android.app.PendingIntent;
import android.content.Intent;
import android.os.Build;
import androidx.core.content.FileProvider;
import java.io.File;

/** The activity hosting the game in the JVM tests, reachable the way the engine's player class is. */
public final class TestActivity extends Activity {
    private static TestActivity current;

    private TestActivity(Application app) { super(app); }

    public static synchronized Activity current() { return current; }

    /** A fresh device and app: the application, its manifest entries, and a new activity. */
    public static synchronized void install(String packageName, String filesDir, String externalFilesDir,
            String manifest, String resDir, int sdkInt) throws Exception {
        PendingIntent.resetAll();
        FileProvider.detachAll();
        Build.VERSION.SDK_INT = sdkInt;
        Application app = new Application(packageName, new File(filesDir), new File(externalFilesDir));
        AppManifest.apply(app, new File(manifest), new File(resDir));
        current = new TestActivity(app);
    }

    public static synchronized Intent lastStarted() { return current == null ? null : current.getLastStartedIntent(); }
}
