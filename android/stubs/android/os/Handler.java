package android.os;

/** Stand-in, only as a parameter type. */
public class Handler {}
