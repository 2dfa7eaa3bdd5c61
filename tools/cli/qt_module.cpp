// Loading the Qt module: next to the program in the build tree, or where
// the installed program finds its libraries. A missing module makes the
// command that needs it fail with the loader's reason; the rest never
// look for it.

#include "cli/qt_module.hpp"

#include "cli/page_canvas.hpp"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef PALMLEAF_QT_MODULE_FILE
#define PALMLEAF_QT_MODULE_FILE "palmleaf-cli-qt.so"
#endif
#ifndef PALMLEAF_QT_MODULE_DIR_FROM_PROGRAM
#define PALMLEAF_QT_MODULE_DIR_FROM_PROGRAM "../lib/palmleaf"
#endif

namespace palmleaf::cli {

namespace {

void* loadModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : program.parent_path();
    std::string reason;
    for (const std::filesystem::path& candidate :
         {folder / PALMLEAF_QT_MODULE_FILE,
          folder / PALMLEAF_QT_MODULE_DIR_FROM_PROGRAM / PALMLEAF_QT_MODULE_FILE}) {
        if (!std::filesystem::exists(candidate, error)) {
            continue;
        }
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return module;
        }
        const char* fault = dlerror();
        reason = fault ? fault : candidate.string();
        break;
    }
    if (reason.empty()) {
        reason = std::string(PALMLEAF_QT_MODULE_FILE) + " not found beside the program nor in " +
                 PALMLEAF_QT_MODULE_DIR_FROM_PROGRAM;
    }
    std::fprintf(stderr, "palmleaf-cli: the Qt module cannot be loaded: %s\n", reason.c_str());
    return nullptr;
}

// The entry point called name, or null (the reason told) when the module
// or the entry is missing. The module is loaded once and never unloaded.
void* entryPoint(const char* name) {
    static void* const module = loadModule();
    if (module == nullptr) {
        return nullptr;
    }
    void* entry = dlsym(module, name);
    if (entry == nullptr) {
        std::fprintf(stderr, "palmleaf-cli: the Qt module lacks %s\n", name);
    }
    return entry;
}

int run(const Arguments& arguments) {
    auto* render = reinterpret_cast<decltype(&palmleafCliRender)>(entryPoint("palmleafCliRender"));
    return render ? render(&arguments) : 1;
}

const CommandRegistration registration({"render", "draw one page of a book into a PNG image", run});

} // namespace

std::unique_ptr<PageCanvas> makeImageCanvas(Size size, bool fixedMetrics) {
    auto* make =
        reinterpret_cast<decltype(&palmleafCliImageCanvas)>(entryPoint("palmleafCliImageCanvas"));
    return std::unique_ptr<PageCanvas>(make ? make(size.width, size.height, fixedMetrics)
                                            : nullptr);
}

} // namespace palmleaf::cli
