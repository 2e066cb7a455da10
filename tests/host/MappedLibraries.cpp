// Loads a plug-in binary as a host does (dlopen) and counts the distinct shared
// objects mapped into the process afterwards, the program's own included: what a
// host pays for loading the plug-in before any editor or file is opened.
// Usage: prismet_mapped_libraries BINARY MAXIMUM [FORBIDDEN...]
// Exits 0 when at most MAXIMUM shared objects are mapped and none has a FORBIDDEN
// text in its path; prints the list either way.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace
{
    /** The files mapped into this process that are shared objects (".so" in the name). */
    std::set<std::string> mappedSharedObjects()
    {
        std::ifstream maps ("/proc/self/maps");
        std::set<std::string> paths;
        std::string line;

        while (std::getline (maps, line))
        {
            const auto slash = line.find ('/');

            if (slash == std::string::npos)
                continue;

            const auto path = line.substr (slash);
            const auto name = path.substr (path.rfind ('/') + 1);

            if (name.find (".so") != std::string::npos)
                paths.insert (path);
        }

        return paths;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s BINARY MAXIMUM [FORBIDDEN...]\n", argv[0]);
        return 2;
    }

    const auto before = mappedSharedObjects().size();
    void* handle = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 1;
    }

    const auto after = mappedSharedObjects();
    const auto maximum = std::strtoul (argv[2], nullptr, 10);
    int status = 0;

    for (const auto& path : after)
    {
        std::printf ("  %s\n", path.c_str());

        for (int i = 3; i < argc; ++i)
            if (path.find (argv[i]) != std::string::npos)
            {
                std::printf ("FAIL: %s is mapped\n", path.c_str());
                status = 1;
            }
    }

    std::printf ("%zu shared objects mapped before loading %s, %zu after (at most %lu allowed)\n",
                 before, argv[1], after.size(), maximum);

    if (after.size() > maximum)
    {
        std::printf ("FAIL: more than %lu shared objects\n", maximum);
        status = 1;
    }

    // Unloading runs the binary's static destructors, as a host closing it would.
    if (dlclose (handle) != 0)
    {
        std::printf ("FAIL: dlclose: %s\n", dlerror());
        status = 1;
    }

    return status;
}
