// The Meterly tray app without arguments; with any argument, the command line, which needs no
// display and never starts the app.

#include "AppModule.h"
#include "platform/TerminationSignals.h"
#include "status/CommandRunner.h"

#include <QCoreApplication>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// The module lies beside this executable, wherever the tree was installed or unpacked.
int runApp(int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Never a path relative to the working folder: that could load someone else's module.
    if (error) {
        std::fprintf(stderr, "meterly: cannot find its own executable: %s\n",
                     error.message().c_str());
        return 1;
    }
    const std::filesystem::path path =
        executable.parent_path() / METERLY_APP_MODULE_RELATIVE_DIR / kAppModuleFileName;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry =
        module ? reinterpret_cast<AppEntry>(::dlsym(module, kAppEntryName)) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "meterly: cannot load the app from %s: %s\n", path.c_str(),
                     ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Meterly"));
    QCoreApplication::setApplicationName(QStringLiteral("Meterly"));
    if (argc < 2)
        return runApp(argc, argv);

    QCoreApplication app(argc, argv);
    quitOnTerminationSignals();
    return runCommandLine(QCoreApplication::arguments());
}
