package zobrin.jvmtest;

import android.app.Application;
import androidx.core.content.FileProvider;
import java.io.File;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

/** Reads the app's AndroidManifest.xml as the system would: declared receivers and file providers. */
final class AppManifest {
    private static final String NS = "http://schemas.android.com/apk/res/android";

    private AppManifest() {}

    static void apply(Application app, File manifest, File resDir) throws Exception {
        DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
        factory.setNamespaceAware(true);
        Element root = factory.newDocumentBuilder().parse(manifest).getDocumentElement();

        NodeList receivers = root.getElementsByTagName("receiver");
        for (int i = 0; i < receivers.getLength(); i++) {
            Element r = (Element) receivers.item(i);
            app.declareReceiver(className(app, r.getAttributeNS(NS, "name")));
        }

        NodeList providers = root.getElementsByTagName("provider");
        for (int i = 0; i < providers.getLength(); i++) {
            Element p = (Element) providers.item(i);
            if (!className(app, p.getAttributeNS(NS, "name")).equals("androidx.core.content.FileProvider")) continue;
            String authority = p.getAttributeNS(NS, "authorities").replace("${applicationId}", app.getPackageName());
            File paths = null;
            NodeList meta = p.getElementsByTagName("meta-data");
            for (int j = 0; j < meta.getLength(); j++) {
                Element m = (Element) meta.item(j);
                if (m.getAttributeNS(NS, "name").equals("android.support.FILE_PROVIDER_PATHS")) {
                    String resource = m.getAttributeNS(NS, "resource");  // "@xml/file_paths"
                    paths = new File(resDir, resource.substring(1) + ".xml");
                }
            }
            if (paths == null) throw new IllegalStateException("file provider without FILE_PROVIDER_PATHS");
            FileProvider.attach(app, authority, Boolean.parseBoolean(p.getAttributeNS(NS, "exported")),
                    Boolean.parseBoolean(p.getAttributeNS(NS, "grantUriPermissions")), paths);
        }
    }

    private static String className(Application app, String name) {
        return name.startsWith(".") ? app.getPackageName() + name : name;
    }
}
