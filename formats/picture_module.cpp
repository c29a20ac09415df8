// Opening the picture decoders' module with dlopen, once, from the program's own folder or
// the installation's (VELDOR_MODULE_DIR, relative to the folder of the program in bin).
#include "formats/picture_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

struct Opened {
    const PictureDecoders* decoders = nullptr;
    std::string why;
};

// The folder of the running program, with a trailing slash; "" when unknown.
std::string program_folder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    return slash == nullptr ? "" : std::string(path, slash + 1);
}

Opened open_module() {
    Opened opened;
    const std::string folder = program_folder();
    if (folder.empty()) {
        opened.why = "the program's own folder is not known";
        return opened;
    }
    // Where an installation keeps it (beside the editor, seen from bin), else beside the
    // program (the installed editor, a build folder).
    const std::string places[] = {folder + VELDOR_MODULE_DIR "/" + PICTURE_MODULE_FILE, folder + PICTURE_MODULE_FILE};
    const std::string* place = nullptr;
    for (const std::string& candidate : places) {
        struct stat status;
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            place = &candidate;
            break;
        }
    }
    if (place == nullptr) {
        opened.why = std::string(PICTURE_MODULE_FILE) + " not found beside the program or in " + VELDOR_MODULE_DIR;
        return opened;
    }
    void* module = ::dlopen(place->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        opened.why = error != nullptr ? error : *place + " cannot be opened";
        return opened;
    }
    auto entry = reinterpret_cast<const PictureDecoders* (*)()>(::dlsym(module, PICTURE_DECODERS_ENTRY));
    const PictureDecoders* decoders = entry != nullptr ? entry() : nullptr;
    if (decoders == nullptr || std::strcmp(decoders->version, VELDOR_VERSION) != 0 ||
        decoders->layout != PICTURE_DECODERS_LAYOUT) {
        opened.why = *place + " is of another build of the program";
        ::dlclose(module);
        return opened;
    }
    opened.decoders = decoders;
    return opened;
}

}  // namespace

const PictureDecoders* picture_decoders(std::string* why) {
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = open_module(); });
    if (opened.decoders == nullptr && why != nullptr) *why = opened.why;
    return opened.decoders;
}

int16_t refuse_without_decoders(std::string* reason, const char* kind, const std::string& why) {
    const std::string prefix = std::string("cannot read ") + kind + " pictures";
    set_reason(reason, prefix.c_str(), why.c_str());
    return GROB_REFUSED;
}
