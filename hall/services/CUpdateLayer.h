#pragma once
// Interim update screen: only the clean-up of the update download folder ("download/" in the
// writable folder).

class CUpdateLayer {
public:
    // Deletes "download.apk" and "download.patch", and "oldpackage.apk" too when withOldPackage.
    static void cleanupDownloadPath(bool withOldPackage);
};
