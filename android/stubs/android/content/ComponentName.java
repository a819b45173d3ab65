package android.content;

import android.os.Parcelable;

/** Stand-in. */
public final class ComponentName implements Parcelable {
    private final String packageName;
    private final String className;

    public ComponentName(String pkg, String cls) {
        packageName = pkg;
        className = cls;
    }

    public String getPackageName() { return packageName; }
    public String getClassName() { return className; }

    @Override
    public boolean equals(Object o) {
        if (!(o instanceof ComponentName)) return false;
        ComponentName c = (ComponentName) o;
        return c.packageName.equals(packageName) && c.className.equals(className);
    }

    @Override
    public int hashCode() { return packageName.hashCode() * 31 + className.hashCode(); }

    @Override
    public String toString() { return "ComponentInfo{" + packageName + "/" + className + "}"; }
}
