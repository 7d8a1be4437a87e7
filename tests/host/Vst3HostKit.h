/*
 * Lets a test drive a VST 3 plug-in from its factory to processed audio. PluginInstance gets the
 * component, its processor and its controller from the factory, and hands them its own Application
 * and Handler. A test asks Ready, then calls Start, and only then gives the data of a StereoBlock
 * to the processor, with Changes attached where parameters should move. Stream, Events, Handler
 * and Frame keep what passes through them in public vectors, so a test can fill them beforehand or
 * read them afterwards. The plug-in holds plain pointers to these objects, so they have to outlive
 * its use of them.
 */
#pragma once
// The host's side of the VST 3 interface for the tests: a memory stream, parameter changes, an
// event list, a recording component handler and frame, and the host application. They live on the
// caller's stack; reference counts are answered but never free anything.

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst3/ZVst3Interface.h"

namespace host3 {

using namespace Vst3;

// Gives a host object the three base calls for its one interface I. The count starts at 1 for the
// owner on the stack, and reaching 0 has no effect.
template <class I>
class Unknown : public I {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        // Two identifiers are answered, the base interface's and I's own; for others the pointer
        // is nulled, so the caller is not left with a stale one.
        if (FUnknown::iid.Is(iid) || I::iid.Is(iid)) {
            *obj = static_cast<I*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++references; }
    uint32 release() override { return --references; }
    uint32 references = 1;
};

// A byte stream in memory whose limits let a test imitate a host that delivers or takes less than
// asked. The position stays between 0 and the size, which the pointer arithmetic in read and write
// relies on.
class Stream : public Unknown<IBStream> {
public:
    Stream() = default;
    explicit Stream(std::vector<uint8_t> data) : bytes(std::move(data)) {}
    tresult read(void* buffer, int32 n, int32* got) override {
        ++reads;
        const int64 left = int64(bytes.size()) - position;
        const int32 asked = readLimit >= 0 ? std::min(n, readLimit) : n;
        // The smallest of the request, the limit and what is left: with 10 bytes, position 8 and a
        // request for 4, count is 2 and the answer is shortReadAnswer.
        const int32 count = int32(std::max<int64>(0, std::min<int64>(asked, left)));
        if (count > 0) std::memcpy(buffer, bytes.data() + position, size_t(count));
        position += count;
        if (got) *got = count;
        return count < n ? shortReadAnswer : kResultOk;
    }
    tresult write(void* buffer, int32 n, int32* written) override {
        const int32 count = writeLimit >= 0 ? std::min(n, writeLimit) : n;
        if (count > 0) {
            const auto* b = static_cast<const uint8_t*>(buffer);
            bytes.insert(bytes.begin() + position, b, b + count);
            position += count;
        }
        if (written) *written = count;
        // A partial write still succeeds, so the plug-in has to look at written; only a write that
        // takes nothing of a non-empty request fails.
        return count > 0 || n == 0 ? kResultOk : kResultFalse;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override {
        // Mode 0 counts from the start, 1 from the current position, others from the end. With 10
        // bytes, mode 2 and pos -4 lead to 6, while pos 5 is held at 10.
        const int64 base = mode == 0 ? 0 : mode == 1 ? position : int64(bytes.size());
        position = std::clamp<int64>(base + pos, 0, int64(bytes.size()));
        if (result) *result = position;
        return kResultOk;
    }
    tresult tell(int64* pos) override {
        if (pos) *pos = position;
        return kResultOk;
    }
    std::vector<uint8_t> bytes;
    int64 position = 0;
    int32 writeLimit = -1;               // bytes a write takes at most (-1 all)
    int32 readLimit = -1;                // bytes a read delivers at most (-1 all)
    tresult shortReadAnswer = kResultOk; // the answer of a read that delivers less than asked
    int32 reads = 0;
};

// The points of one parameter within a block, kept in the order they were added; nothing sorts
// them by offset.
class Queue : public Unknown<IParamValueQueue> {
public:
    explicit Queue(ParamID id) : id(id) {}
    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return int32(points.size()); }
    tresult getPoint(int32 index, int32& offset, ParamValue& value) override {
        if (index < 0 || index >= getPointCount()) return kResultFalse;
        offset = points[size_t(index)].first;
        value = points[size_t(index)].second;
        return kResultOk;
    }
    tresult addPoint(int32 offset, ParamValue value, int32& index) override {
        index = getPointCount();
        points.emplace_back(offset, value);
        return kResultOk;
    }
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

class Changes : public Unknown<IParameterChanges> {
public:
    int32 getParameterCount() override { return int32(queues.size()); }
    IParamValueQueue* getParameterData(int32 index) override {
        return index >= 0 && index < getParameterCount() ? &queues[size_t(index)] : nullptr;
    }
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override {
        // Taken before the queue is appended, so it is the new queue's own index.
        index = getParameterCount();
        queues.emplace_back(id);
        return &queues.back();
    }
    // One queue with the points {offset, value}.
    Changes& Add(ParamID id, std::vector<std::pair<int32, ParamValue>> points) {
        queues.emplace_back(id);
        queues.back().points = std::move(points);
        return *this;
    }
    // The queues are held by value, so a pointer handed out earlier holds only until another queue
    // is added, which may move them all.
    std::vector<Queue> queues;
};

class Events : public Unknown<IEventList> {
public:
    int32 getEventCount() override { return int32(events.size()); }
    tresult getEvent(int32 index, Event& e) override {
        if (index < 0 || index >= getEventCount()) return kInvalidArgument;
        e = events[size_t(index)];
        return kResultOk;
    }
    tresult addEvent(Event& e) override {
        events.push_back(e);
        return kResultOk;
    }
    // The on and off records order their fields differently: velocity is fourth in the first and
    // third in the second. The -1 in each is the note identifier, meaning none.
    static Event Note(bool on, int32 offset, int16_t channel, int16_t pitch, float velocity) {
        Event e{};
        e.sampleOffset = offset;
        e.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        if (on) {
            e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
        } else {
            e.noteOff = {channel, pitch, velocity, -1, 0.0f};
        }
        return e;
    }
    static Event Data(int32 offset, const uint8_t* bytes, uint32 size) {
        Event e{};
        e.sampleOffset = offset;
        e.type = Event::kDataEvent;
        // Only the pointer is stored, so the caller's bytes must stay alive until the event has
        // been processed.
        e.data = {size, DataEvent::kMidiSysEx, bytes};
        return e;
    }
    std::vector<Event> events;
};

class Handler : public Unknown<IComponentHandler> {
public:
    tresult beginEdit(ParamID) override { return kResultOk; }
    tresult performEdit(ParamID id, ParamValue value) override {
        edits.emplace_back(id, value);
        return kResultOk;
    }
    tresult endEdit(ParamID) override { return kResultOk; }
    tresult restartComponent(int32 flags) override {
        restarts.push_back(flags);
        return kResultOk;
    }
    std::vector<std::pair<ParamID, ParamValue>> edits;
    std::vector<int32> restarts;
};

class Frame : public Unknown<IPlugFrame> {
public:
    tresult resizeView(IPlugView* view, ViewRect* rect) override {
        // The rectangle is copied, as the caller's record may be gone when a test looks at it.
        resized.emplace_back(view, *rect);
        return kResultOk;
    }
    std::vector<std::pair<IPlugView*, ViewRect>> resized;
};

class Application : public Unknown<IHostApplication> {
public:
    tresult getName(String128 name) override {
        // The size is taken from the type, because the array parameter is really a pointer. The
        // copy below brings its own terminator.
        std::memset(name, 0, sizeof(String128));
        const char16_t text[] = u"Vandrel test host";
        std::memcpy(name, text, sizeof(text));
        return kResultOk;
    }
    tresult createInstance(TUID, TUID, void** obj) override {
        *obj = nullptr;
        // A plug-in that asks the host to make objects gets none here and has to manage without.
        return kNotImplemented;
    }
};

// A stereo block: buffers and the records that point at them.
struct StereoBlock {
    // Outputs start at 9, so a sample the plug-in leaves unwritten shows up instead of passing for
    // silence. The records point into this object's own vectors and members, so fill the samples
    // in place and don't copy the block.
    explicit StereoBlock(int32 frames, float input = 0.5f)
        : in(2, std::vector<float>(size_t(frames), input)), out(2, std::vector<float>(size_t(frames), 9.0f)) {
        inPointers[0] = in[0].data();
        inPointers[1] = in[1].data();
        outPointers[0] = out[0].data();
        outPointers[1] = out[1].data();
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inPointers;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPointers;
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    std::vector<std::vector<float>> in, out;
    float* inPointers[2];
    float* outPointers[2];
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};
};

// Reads up to the terminating zero, which the text must have.
inline std::u16string Text(const char16* s) {
    return std::u16string(s);
}

// One instance as a host holds it: component, processor and controller of one object, made
// through the library's factory and initialised with the host application; released (after
// deactivation when it was activated) as a host leaves it.
struct PluginInstance {
    explicit PluginInstance(void* library)
        : PluginInstance(library ? reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"))
                                 : nullptr) {}
    // Through the factory entry itself (the entries linked into the test program).
    explicit PluginInstance(IPluginFactory* (*getFactory)()) {
        factory = getFactory ? getFactory() : nullptr;
        // Leaving early keeps the remaining pointers null, which Ready reports and the destructor
        // skips.
        if (!factory) return;
        PClassInfo info{};
        factory->getClassInfo(0, &info);
        if (factory->createInstance(info.cid, IComponent::iid.bytes, reinterpret_cast<void**>(&component)) !=
            kResultOk)
            return;
        // The component is initialised before the other interfaces are asked for and used.
        initialized = component->initialize(&application) == kResultOk;
        component->queryInterface(IAudioProcessor::iid.bytes, reinterpret_cast<void**>(&processor));
        component->queryInterface(IEditController::iid.bytes, reinterpret_cast<void**>(&controller));
        if (controller) controller->setComponentHandler(&handler);
    }
    // Undoes the set-up in reverse: processing stops before deactivation, the handler is detached
    // before the controller goes, and the factory is released last. The handler and application
    // members are destroyed only after this body, so they still exist during terminate.
    ~PluginInstance() {
        if (active) {
            processor->setProcessing(0);
            component->setActive(0);
        }
        if (controller) {
            controller->setComponentHandler(nullptr);
            controller->release();
        }
        if (processor) processor->release();
        if (component) {
            component->terminate();
            component->release();
        }
        if (factory) factory->release();
    }
    // A copy would release the same interfaces twice, and the plug-in knows the handler and
    // application by their addresses in this object.
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // To be checked before Start, which uses the component and processor without testing them.
    bool Ready() const { return component && processor && controller && initialized; }
    // Sets up processing and activates; the answers of the two calls.
    std::pair<tresult, tresult> Start(double rate = 44100, int32 block = 512) {
        ProcessSetup setup{kRealtime, kSample32, block, rate};
        const tresult prepared = processor->setupProcessing(setup);
        // Set-up has to come before activation, and processing is switched on only after it.
        const tresult activated = component->setActive(1);
        processor->setProcessing(1);
        // Set whatever the answers were, so the destructor switches processing off and deactivates
        // in any case.
        active = true;
        return {prepared, activated};
    }

    IPluginFactory* factory = nullptr;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    Application application;
    Handler handler;
    bool initialized = false;
    bool active = false;
};

} // namespace host3
