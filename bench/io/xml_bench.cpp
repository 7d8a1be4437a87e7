// Saving and loading a state tree of about 100 KB: indented, compact and compressed.

#include <string>

#include <benchmark/benchmark.h>

#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

// A plug-in-like state: parameters with attributes, groups with texts, one hex blob.
void BuildState(ZXmlItem& root) {
    root.SetName("settings");
    root.SetAttribute("version", int32_t(0x10203));
    for (int32_t i = 0; i < 1300; ++i) {
        ZXmlItem* parameter = root.AddSubItem("Parameter");
        parameter->SetAttribute("Name", ZString("Band ") + ZString::FromInt64(i % 6) + " Gain");
        parameter->SetAttribute("Value", 0.001 * i - 0.3);
        parameter->SetAttribute("Index", int32_t(i));
        // Every tenth parameter, 130 of the 1300, gets a text whose &, < and > must be escaped on
        // saving and decoded on loading.
        if (i % 10 == 0) parameter->SetText("Modulated by LFO 1 & envelope <fast>");
    }
    std::string blob(8000, '\0');
    // The cast keeps the low byte, and i / 13 shifts the sequence so that it does not simply
    // repeat every 256 bytes: i = 13 gives 481 + 1 = 482, stored as 226.
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 37 + i / 13);
    root.AddSubItem("Graph")->SetTextFromData(blob.data(), int32_t(blob.size()), false);
}

// The order matters: the benchmark arguments 0 to 2 are cast straight to these values.
enum Layout { Indented, Compact, Compressed };

void Write(const ZXmlItem& root, ZMemoryStream& stream, Layout layout) {
    if (layout == Compressed)
        root.WriteCompressedToStream(stream);
    else
        root.WriteToStream(stream, layout == Compact);
}

void BM_XmlSave(benchmark::State& state) {
    Layout layout = Layout(state.range(0));
    ZXmlItem root;
    BuildState(root);
    // The indented size is the byte count for all three layouts, so their rates compare the time
    // for the same tree, not the size of each output.
    ZMemoryStream sizing;
    root.WriteToStream(sizing, false);
    for (auto _ : state) {
        // A new stream each pass, so growing its memory is part of the cost of saving.
        ZMemoryStream stream;
        Write(root, stream, layout);
        benchmark::DoNotOptimize(stream.GetSize());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * sizing.GetSize());
    state.counters["doc_bytes"] = double(sizing.GetSize());
}

void BM_XmlLoad(benchmark::State& state) {
    Layout layout = Layout(state.range(0));
    ZXmlItem root;
    BuildState(root);
    ZMemoryStream stream;
    Write(root, stream, layout);
    ZMemoryStream sizing;
    root.WriteToStream(sizing, false);
    for (auto _ : state) {
        // Write left the position at the end, and each load moves it again, so every pass rewinds
        // first.
        stream.Seek(0, ZStream::FromStart);
        ZXmlItem loaded;
        if (layout == Compressed)
            loaded.LoadFromCompressedStream(stream);
        else
            loaded.LoadFromStream(stream);
        benchmark::DoNotOptimize(loaded.GetSubItemCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * sizing.GetSize());
    // The size actually read in this layout, unlike the indented size behind the rate.
    state.counters["stream_bytes"] = double(stream.GetSize());
}

} // namespace

BENCHMARK(BM_XmlSave)->ArgName("indented0_compact1_compressed2")->DenseRange(0, 2);
BENCHMARK(BM_XmlLoad)->ArgName("indented0_compact1_compressed2")->DenseRange(0, 2);
