package frostel.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// Each test activity lives in a folder of its own, outside the VM's class path, and is
// reached through a loader of its own, as an app's classes are on a phone.
public final class Loaders {
    private Loaders() {}

    public static ClassLoader open(String folder) throws Exception {
        return new URLClassLoader(new URL[] { new File(folder).toURI().toURL() },
                                  Loaders.class.getClassLoader());
    }
}
