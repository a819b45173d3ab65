package androidx.core.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;
import java.io.IOException;
import java.util.HashMap;
import java.util.Map;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/** Stand-in: content URIs for files under the roots of the provider's paths resource. */
public class FileProvider {
    private static final Map<String, Map<String, File>> providers = new HashMap<>();

    /**
     * What the system does with the manifest entry: the checks of the real provider, then the roots of
     * its paths resource (files-path and external-files-path).
     */
    public static synchronized void attach(Context context, String authority, boolean exported,
            boolean grantUriPermissions, File pathsXml) throws Exception {
        if (exported) throw new SecurityException("Provider must not be exported");
        if (!grantUriPermissions) throw new SecurityException("Provider must grant uri permissions");
        Map<String, File> roots = new HashMap<>();
        Element paths = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(pathsXml).getDocumentElement();
        for (Node n = paths.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (!(n instanceof Element)) continue;
            Element e = (Element) n;
            File base;
            if (e.getTagName().equals("files-path")) {
                base = context.getFilesDir();
            } else if (e.getTagName().equals("external-files-path")) {
                base = context.getExternalFilesDir(null);
            } else {
                continue;
            }
            if (base != null) roots.put(e.getAttribute("name"), new File(base, e.getAttribute("path")).getCanonicalFile());
        }
        providers.put(authority, roots);
    }

    public static synchronized void detachAll() { providers.clear(); }

    public static synchronized Uri getUriForFile(Context context, String authority, File file) {
        Map<String, File> roots = providers.get(authority);
        if (roots == null) throw new IllegalArgumentException("Couldn't find meta-data for provider with authority " + authority);
        String path;
        try {
            path = file.getCanonicalPath();
        } catch (IOException e) {
            throw new IllegalArgumentException("Failed to resolve canonical path for " + file);
        }
        // The most specific root that holds the file; the root folder itself is no file.
        Map.Entry<String, File> best = null;
        for (Map.Entry<String, File> root : roots.entrySet()) {
            String rootPath = root.getValue().getPath();
            if (path.startsWith(rootPath + File.separator)
                    && (best == null || rootPath.length() > best.getValue().getPath().length())) {
                best = root;
            }
        }
        if (best == null) throw new IllegalArgumentException("Failed to find configured root that contains " + path);
        String relative = path.substring(best.getValue().getPath().length() + 1);
        return Uri.parse("content://" + authority + "/" + Uri.encode(best.getKey()) + "/" + Uri.encode(relative, "/"));
    }
}
