// Reading and writing a 10 MB document of plug-in settings through our XML tree and through
// pugixml (Debian's libpugixml-dev, linked into this benchmark alone), in one run on the same
// bytes. Parsing: the document in memory to a tree. Writing: the tree to indented text in
// memory. speed_vs_peer is ours / the peer's speed from their separate runs (the peer's
// run first); the alternated runs give the same ratio as the median of rounds that time one
// of each, which a busy machine disturbs far less.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

#ifdef VANDREL_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// Memory freed by one parser's tree is kept in the process instead of going back to the
// system, so neither parser pays page faults for what the other (or its own last round)
// gave back: what is measured is the parsing, from a heap that has room.
const bool heapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

// Groups of parameters with attributes, some texts with entities, a hex blob per group and a
// few deeper levels: what a large state or preset bank looks like, about 10 MB indented.
void BuildDocument(ZXmlItem& root, int32_t groups) {
    root.SetName("settings");
    root.SetAttribute("version", int32_t(0x10203));
    root.SetAttribute("product", "Vandrel");
    std::string blob(600, '\0');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 37 + i / 13);
    for (int32_t g = 0; g < groups; ++g) {
        ZXmlItem* group = root.AddSubItem("Preset");
        group->SetAttribute("Name", ZString("Bank ") + ZString::FromInt64(g / 128) + " - Preset " +
                                        ZString::FromInt64(g % 128));
        group->SetAttribute("Category", g % 3 ? "Mastering" : "Mixing & Tracking");
        for (int32_t i = 0; i < 80; ++i) {
            ZXmlItem* parameter = group->AddSubItem("Parameter");
            parameter->SetAttribute("Name", ZString("Band ") + ZString::FromInt64(i % 6) + " Gain");
            parameter->SetAttribute("Value", 0.001 * (i + g) - 0.3);
            parameter->SetAttribute("Index", int32_t(i));
            if (i % 10 == 0) parameter->SetText("Modulated by LFO 1 & envelope <fast>");
            if (i % 20 == 5) {
                ZXmlItem* link = parameter->AddSubItem("Link");
                link->SetAttribute("Target", "Output Gain");
                link->AddSubItem("Curve")->SetAttribute("Shape", 0.25f);
            }
        }
        group->AddSubItem("Graph")->SetTextFromData(blob.data(), int32_t(blob.size()), false);
    }
}

struct Document {
    ZXmlItem tree;
    std::string bytes;
    explicit Document(int32_t groups) {
        BuildDocument(tree, groups);
        ZMemoryStream stream;
        tree.WriteToStream(stream, false);
        bytes.assign(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    }
};

// The 10 MB document; the alternated runs also take the first 1 % of it (about 100 KB).
const Document& TheDocument(int32_t groups = 1500) {
    static const Document large(1500);
    static const Document small(15);
    return groups == 15 ? small : large;
}

// Seconds per iteration of the peer's runs, for the ratio counters of ours.
double peerParseSeconds = 0;
double peerWriteSeconds = 0;

template <class Body>
double TimePerIteration(benchmark::State& state, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        body();
        ++n;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return n > 0 ? seconds / double(n) : 0;
}

void Report(benchmark::State& state, double perIteration, double peer) {
    const Document& document = TheDocument();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.bytes.size()));
    state.counters["doc_MB"] = double(document.bytes.size()) / 1e6;
    if (peer > 0 && perIteration > 0) state.counters["speed_vs_peer"] = peer / perIteration;
}

#ifdef VANDREL_HAVE_PUGIXML
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

void BM_PeerParse(benchmark::State& state) {
    const Document& document = TheDocument();
    peerParseSeconds = TimePerIteration(state, [&] {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(document.bytes.data(), document.bytes.size());
        if (!result) state.SkipWithError("the peer could not parse the document");
        benchmark::DoNotOptimize(doc.first_child());
    });
    Report(state, 0, 0);
}

void BM_PeerWrite(benchmark::State& state) {
    const Document& document = TheDocument();
    pugi::xml_document doc;
    doc.load_buffer(document.bytes.data(), document.bytes.size());
    peerWriteSeconds = TimePerIteration(state, [&] {
        // A new output each time, as ours writes to a new memory stream.
        StringWriter writer;
        doc.save(writer, "\t");
        benchmark::DoNotOptimize(writer.out.data());
    });
    Report(state, 0, 0);
}
BENCHMARK(BM_PeerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerWrite)->Unit(benchmark::kMillisecond);

// Ours and the peer alternated inside one loop, so that a change of the machine's load hits
// both alike: the median over the rounds of ours' speed / the peer's speed.
template <class Ours, class Peer>
void Alternate(benchmark::State& state, Ours&& ours, Peer&& peer) {
    std::vector<double> ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursSeconds = 0, peerSeconds = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool runOurs = (pass == 0) == oursFirst;
            const auto start = std::chrono::steady_clock::now();
            if (runOurs)
                ours();
            else
                peer();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (runOurs ? oursSeconds : peerSeconds) = seconds;
        }
        oursFirst = !oursFirst;
        ratios.push_back(peerSeconds / oursSeconds);
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) state.counters["speed_vs_peer_median"] = ratios[ratios.size() / 2];
}

void ReportAlternated(benchmark::State& state, const Document& document) {
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(document.bytes.size()));
    state.counters["doc_MB"] = double(document.bytes.size()) / 1e6;
}

void BM_ParseAlternated(benchmark::State& state) {
    const Document& document = TheDocument(int32_t(state.range(0)));
    Alternate(
        state,
        [&] {
            ZMemoryStream stream;
            stream.Attach(const_cast<char*>(document.bytes.data()), int32_t(document.bytes.size()));
            ZXmlItem tree;
            tree.LoadFromStream(stream);
            benchmark::DoNotOptimize(tree.GetSubItemCount());
        },
        [&] {
            pugi::xml_document doc;
            doc.load_buffer(document.bytes.data(), document.bytes.size());
            benchmark::DoNotOptimize(doc.first_child());
        });
    ReportAlternated(state, document);
}

// Argument 0: both write to a new, empty output; 1: both outputs have room for the whole
// document beforehand.
void BM_WriteAlternated(benchmark::State& state) {
    const Document& document = TheDocument(int32_t(state.range(1)));
    const bool reserved = state.range(0) != 0;
    const size_t room = document.bytes.size() + 1024;
    pugi::xml_document doc;
    doc.load_buffer(document.bytes.data(), document.bytes.size());
    Alternate(
        state,
        [&] {
            ZMemoryStream stream;
            if (reserved) stream.Reserve(int32_t(room));
            document.tree.WriteToStream(stream, false);
            benchmark::DoNotOptimize(stream.GetSize());
        },
        [&] {
            StringWriter writer;
            if (reserved) writer.out.reserve(room);
            doc.save(writer, "\t");
            benchmark::DoNotOptimize(writer.out.data());
        });
    ReportAlternated(state, document);
}
BENCHMARK(BM_ParseAlternated)
    ->ArgName("groups")
    ->Arg(1500)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK(BM_WriteAlternated)
    ->ArgNames({"reserved", "groups"})
    ->ArgsProduct({{0, 1}, {1500, 15}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
#endif

void BM_OursParse(benchmark::State& state) {
    const Document& document = TheDocument();
    double perIteration = TimePerIteration(state, [&] {
        ZMemoryStream stream;
        stream.Attach(const_cast<char*>(document.bytes.data()), int32_t(document.bytes.size()));
        ZXmlItem tree;
        tree.LoadFromStream(stream);
        benchmark::DoNotOptimize(tree.GetSubItemCount());
    });
    Report(state, perIteration, peerParseSeconds);
}

void BM_OursWrite(benchmark::State& state) {
    const Document& document = TheDocument();
    double perIteration = TimePerIteration(state, [&] {
        ZMemoryStream stream;
        document.tree.WriteToStream(stream, false);
        benchmark::DoNotOptimize(stream.GetSize());
    });
    Report(state, perIteration, peerWriteSeconds);
}
BENCHMARK(BM_OursParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursWrite)->Unit(benchmark::kMillisecond);

} // namespace
