// The resource container of style files and the built-in block, by both of its loaders.

#include "core/module/ZStyleResources.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // This block ends before the second stream is opened, so the two loaders share no stream
        // or container.
        fuzz::Input input(data, size);
        fuzz::Quietly([&] {
            ZStyleResources resources;
            resources.LoadFromMemoryStream(*input);
            for (int32_t i = 0; i < resources.GetResourceCount(); ++i) {
                ZStream& stream = resources.GetResourceAt(i)->OpenReadStream();
                uint8_t piece[4096];
                // Reading stops once about 1 MiB of a resource has come through, at most 256 full
                // pieces, or earlier when Read gives zero or less.
                for (int32_t total = 0; total < (1 << 20);) {
                    const int32_t got = stream.Read(piece, int32_t(sizeof piece));
                    if (got <= 0) break;
                    total += got;
                }
            }
        });
    }
    // A new stream starts again at the first byte.
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZStyleResources resources;
        resources.ReadResourceBlock(*input);
    });
    return 0;
}
