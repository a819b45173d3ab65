package android.util;

/** Stand-in: writes to standard error. */
public final class Log {
    private Log() {}

    public static int d(String tag, String msg) { return write("D", tag, msg); }
    public static int w(String tag, String msg) { return write("W", tag, msg); }
    public static int e(String tag, String msg) { return write("E", tag, msg); }

    private static int write(String level, String tag, String msg) {
        System.err.println(level + "/" + tag + ": " + msg);
        return 0;
    }
}
