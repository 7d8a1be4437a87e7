// A library that speaks the protocol's export but has no module object to give.

extern "C" __attribute__((visibility("default"))) void* ZLibraryDLLInitialize(void*) {
    return nullptr;
}
