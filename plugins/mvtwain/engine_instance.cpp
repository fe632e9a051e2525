#include "plugins/mvtwain/engine_instance.h"

#include "platform/win/text_encoding.h"
#include "plugins/mvtwain/scripted_source.h"

namespace mvtwain {

std::recursive_mutex& EngineLock() {
    static std::recursive_mutex lock;
    return lock;
}

Engine& TheEngine() {
    // Never destroyed: the exit handlers that would run its destructor come
    // after SANE's backends destroyed their own static objects, and closing
    // SANE then crashes a backend (genesys, among those every Debian ships).
    // The host closes SANE while the process runs: the control unloads the
    // source manager when its last instance ends.
    static Engine* engine = new Engine(MakeEngineProvider());
    return *engine;
}

const char* HandOut(std::string& slot, std::string text) {
    slot = win::Utf8ToAnsi(text);
    return slot.c_str();
}

std::string FromCaller(const char* text) { return text ? win::AnsiToUtf8(text) : std::string(); }

HandedTexts& Texts() {
    static HandedTexts texts;
    return texts;
}

}  // namespace mvtwain
