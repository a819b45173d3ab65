package android.os;

/** Stand-in: marks objects that may travel in an intent. */
public interface Parcelable {}
