#include "shell/menu_definition.h"

namespace vocamire {

// The titles keep one blank each side (File none), so the bar reads evenly; the Go items two,
// so their boxes are as wide as the titles above them.
const std::string_view kWorkbenchMenuDefinition =
    "6\n"
    "File,1,3\n"
    "Load,1,0\n"
    "Save,1,0\n"
    "eXit,2,0\n"
    "\" Library \",2,2\n"
    "\" Load \",2,0\n"
    "\" Save \",2,0\n"
    "\" Playback \",2,1\n"
    "\"  Go  \",3,0\n"
    "\" Record \",2,1\n"
    "\"  Go  \",3,0\n"
    "\" Edit \",2,2\n"
    "\"Manual\",1,0\n"
    "\"Automatic\",1,0\n"
    "\" Configure \",2,7\n"
    "\"Port Number\",1,0\n"
    "\"Countdown\",1,0\n"
    "\"Library Spec\",1,0\n"
    "\"File Spec\",1,0\n"
    "\"Graphics\",1,0\n"
    "\"Adjust Hardware\",1,0\n"
    "\"Save Config\",1,0\n";

}  // namespace vocamire
