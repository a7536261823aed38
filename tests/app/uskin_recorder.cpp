// A stand-in skin engine for the start-up tests. It notes in the file named
// by BRINDLEPOT_SKIN_LOG that it was loaded and, when built with the export,
// each call of USkinInit with its arguments and how many windows of the
// process were visible at that moment.
#include <windows.h>

#include <stdio.h>

namespace {

void Note(const char* line) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("BRINDLEPOT_SKIN_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    FILE* log = fopen(path, "a");
    if (!log) return;
    fprintf(log, "%s\n", line);
    fclose(log);
}

#ifdef WITH_USKININIT
BOOL CALLBACK CountVisibleWindow(HWND hwnd, LPARAM count) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd)) ++*reinterpret_cast<int*>(count);
    return TRUE;
}
#endif

}  // namespace

#ifdef WITH_USKININIT
extern "C" __declspec(dllexport) BOOL WINAPI USkinInit(const char* first, const char* second, const char* skinFile) {
    int windows = 0;
    EnumWindows(CountVisibleWindow, reinterpret_cast<LPARAM>(&windows));
    char line[400];
    snprintf(line, sizeof line, "USkinInit(%s, %s, %s%.200s%s) windows=%d", first ? "?" : "null",
             second ? "?" : "null", skinFile ? "\"" : "", skinFile ? skinFile : "null", skinFile ? "\"" : "", windows);
    Note(line);
    return TRUE;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) Note("loaded");
    return TRUE;
}
