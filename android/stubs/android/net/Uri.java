package android.net;

import android.os.Parcelable;
import java.nio.charset.StandardCharsets;

/** Stand-in: an immutable URI kept as its text. */
public final class Uri implements Parcelable {
    private static final String UNRESERVED = "_-!.~'()*";
    private final String text;

    private Uri(String text) { this.text = text; }

    public static Uri parse(String text) { return new Uri(text); }

    /** As on Android: letters, digits, "_-!.~'()*" and the allowed characters stay, all else is %XX of UTF-8. */
    public static String encode(String s, String allow) {
        StringBuilder out = new StringBuilder();
        for (byte b : s.getBytes(StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xff);
            boolean plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || UNRESERVED.indexOf(c) >= 0 || (allow != null && allow.indexOf(c) >= 0);
            if (plain) {
                out.append(c);
            } else {
                out.append('%').append(String.format("%02X", b & 0xff));
            }
        }
        return out.toString();
    }

    public static String encode(String s) { return encode(s, null); }

    public String getScheme() {
        int colon = text.indexOf(':');
        return colon < 0 ? null : text.substring(0, colon);
    }

    public String getAuthority() {
        int start = text.indexOf("://");
        if (start < 0) return null;
        int end = text.indexOf('/', start + 3);
        return end < 0 ? text.substring(start + 3) : text.substring(start + 3, end);
    }

    @Override
    public boolean equals(Object o) { return o instanceof Uri && ((Uri) o).text.equals(text); }

    @Override
    public int hashCode() { return text.hashCode(); }

    @Override
    public String toString() { return text; }
}
