package android.os;

/** Stand-in. */
public class Build {
    public static class VERSION {
        /** Settable, so that tests can play any device. */
        public static int SDK_INT = 30;
    }
}
