// Writes the application icon (the 300 x 300 picture of the resource table) to a PNG file, for
// the desktop entry of the installed program.
#include "ui/pictures/ResourceTable.h"

#include <cstdio>
#include <fstream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: appicon <output.png>\n");
        return 2;
    }
    int size = 0;
    const char* bytes = ui::resources::getResourceByName (ui::resources::BrumvaleVistrelIcon_png, size);
    if (bytes == nullptr || size <= 0)
    {
        std::fprintf (stderr, "appicon: the resource table has no icon\n");
        return 1;
    }
    std::ofstream out (argv[1], std::ios::binary | std::ios::trunc);
    out.write (bytes, size);
    return out.good() ? 0 : 1;
}
