#pragma once
// Where the report viewer "htviewer" lives: the folder of the machine value
// "Viewer" under "Location", or the "Viewer" folder of the program folder,
// where the build puts it. The Options page offers that same folder, so a
// confirmed Options page never sends the launch to a folder without a viewer.

#include <QString>

namespace ht {

// The settings key that holds the value "Viewer".
QString viewerLocationKey();
// The program folder's "Viewer" folder.
QString defaultViewerFolder();
// The folder the launch starts the viewer from: the stored one, or the default when none or an empty one is stored.
QString reportViewerFolder();
// "htviewer" in reportViewerFolder().
QString reportViewerProgram();

}  // namespace ht
