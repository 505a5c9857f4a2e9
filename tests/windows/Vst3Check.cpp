// A small VST3 host for checking a built bundle the way a DAW drives it, on
// the VST3 interfaces alone, so that one source builds natively on Linux and
// for Windows (run there under Wine). Comparing what the two builds print and
// render shows that the Windows plug-ins behave like the Linux ones.
//
//   veskon_vst3_check describe <bundle>
//       the factory, the classes, the buses and every parameter with its texts
//   veskon_vst3_check render <bundle> <rate> <channels> <values>[;<values>] <out.f32>
//                     [--load-state <file>] [--save-state <file>]
//       runs generated noise through the plug-in in 512-sample blocks and writes
//       the output as raw little-endian float32, channels interleaved. <values>
//       are the product parameters' normalised values ("0,1,0.4545,1"; "-"
//       keeps them); a second set after ";" is sent half-way through.
//   veskon_vst3_check compare <a.f32> <b.f32> <tolerance>
//       fails when a sample differs by more than the tolerance; 0 asks for the
//       same bits.
// Exit code 0 on success, 1 on a failed check, 2 on a usage error.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace Steinberg
{
// The interface identifiers this host asks for; the plug-in defines its own copies.
DEF_CLASS_IID (FUnknown)
DEF_CLASS_IID (IBStream)
DEF_CLASS_IID (IPluginBase)
DEF_CLASS_IID (IPluginFactory)
namespace Vst
{
// The component, processor and controller made from the factory, the host objects handed to the
// plug-in and the parameter-change objects passed to process are all looked up through the ::iid
// values named here.
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IComponentHandler)
DEF_CLASS_IID (IConnectionPoint)
DEF_CLASS_IID (IHostApplication)
DEF_CLASS_IID (IMessage)
DEF_CLASS_IID (IAttributeList)
DEF_CLASS_IID (IParameterChanges)
DEF_CLASS_IID (IParamValueQueue)
} // namespace Vst
} // namespace Steinberg

namespace
{
using namespace Steinberg;

// The largest block announced in ProcessSetup and the step of render's block loop; the plug-in is
// never given more samples than this in one call.
constexpr int blockSize = 512;
// 20000 = 39 × 512 + 32, so render makes 39 full blocks covering 19968 samples and then one final
// block of 32 samples.
constexpr int numRenderedSamples = 20000; // not a whole number of blocks: the last one is short

// std::exit does not unwind the stack, so a failed check leaves the instance unterminated and the
// library loaded; the process ends with the failed-check code 1.
[[noreturn]] void fail (const std::string& message)
{
    std::cerr << "veskon_vst3_check: " << message << "\n";
    std::exit (1);
}

// The one assertion used throughout: a false condition never returns to the caller, so code after
// a check may rely on what was checked.
void check (bool condition, const std::string& message)
{
    if (! condition)
        fail (message);
}

// Encodes each 16-bit unit of a zero-terminated string on its own, in one, two or three bytes; for
// example 'é' (0xE9) gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
std::string toUtf8 (const Vst::TChar* text)
{
    std::string result;

    for (; *text != 0; ++text)
    {
        // The cast through uint16 keeps the value within 0 to 0xFFFF even where TChar is a signed
        // type, so the comparisons below see no sign extension.
        const auto c = (std::uint32_t) (std::uint16_t) *text;

        if (c < 0x80)
            result += (char) c;
        else if (c < 0x800)
            result += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
        else
            result += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
    }

    return result;
}

// A fixed four decimals, so both builds print the same text for the same double; 1/22 = 0.04545…
// prints as 0.0455, and 10/22 prints as 0.4545.
std::string formatValue (double value)
{
    char text[32];
    std::snprintf (text, sizeof text, "%.4f", value);
    return text;
}

//==============================================================================
/** Reference counting and interface lookup for the host's own objects. */
template <typename Interface>
class HostObject : public Interface
{
public:
    // Virtual, so that the delete this in release destroys the whole derived object, for instance
    // the byte vector of a MemoryStream or the attribute list held by a Message.
    virtual ~HostObject() = default;

    // Answers only for FUnknown and the single Interface this object was made for, and adds a
    // reference on success; the caller owns that reference, which is how queryFrom can wrap the
    // result in an Owned.
    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
    {
        if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Interface::iid))
        {
            this->addRef();
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }

    // The object deletes itself when the count reaches zero; the value returned is the count after
    // the decrement.
    uint32 PLUGIN_API release() override
    {
        const auto remaining = --references;

        if (remaining == 0)
            delete this;

        return remaining;
    }

private:
    // Starts at 1: whoever calls new holds the first reference, so every new in this file is
    // matched by one release (in ~Instance, ~Message, ~ParameterChanges, the state methods and
    // render), with no addRef.
    std::atomic<uint32> references { 1 };
};

/** Releases a plug-in's object when the host is done with it. */
struct Releaser
{
    // Tolerates null, so an Owned left empty by a failed queryFrom is destroyed without any call
    // into the plug-in.
    void operator() (FUnknown* object) const
    {
        if (object != nullptr)
            object->release();
    }
};

// Holds one reference that was already counted, either by the plug-in's createInstance or by
// queryInterface; reset or destruction gives it back exactly once.
template <typename Interface>
using Owned = std::unique_ptr<Interface, Releaser>;

// Empty when the object is null or when the lookup returns anything other than kResultOk, so
// callers compare against nullptr; the source object keeps its own reference.
template <typename Interface>
Owned<Interface> queryFrom (FUnknown* object)
{
    void* found = nullptr;

    // Nothing is queried on a null object, which lets a caller pass the result of get() on an
    // empty Owned.
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return {};

    return Owned<Interface> (static_cast<Interface*> (found));
}

//==============================================================================
class MemoryStream : public HostObject<IBStream>
{
public:
    // Starts empty at position 0; getState writes into it and getBytes hands the result back.
    MemoryStream() = default;
    // Wraps bytes to be read from position 0, as setState and setComponentState read them.
    explicit MemoryStream (std::vector<char> bytesToRead)
        : bytes (std::move (bytesToRead))
    {
    }

    // Copies at most what lies between position and the end, and still answers kResultOk for a
    // short read; with 10 bytes at position 8, a request for 4 gives count 2. A negative request
    // gives count 0.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = (int64) bytes.size() - position;
        const auto count = (int32) std::max<int64> (0, std::min<int64> (numBytes, available));
        std::memcpy (buffer, bytes.data() + position, (size_t) count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    // Grows the buffer to cover position + numBytes, so writing after a seek past the end leaves
    // the gap filled with zero bytes from resize.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        // Any existing bytes beyond the written range stay untouched, so a seek back followed by a
        // write overwrites data in place.
        if ((size_t) (position + numBytes) > bytes.size())
            bytes.resize ((size_t) (position + numBytes));

        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    // kIBSeekSet counts from 0, kIBSeekCur from position, and any other mode from the end; with
    // 100 bytes, seek (-4, end) lands at 96. Only a negative target is refused, and a target past
    // the end is accepted.
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position
                                                                       : (int64) bytes.size();

        if (base + pos < 0)
            return kInvalidArgument;

        position = base + pos;

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = position;
        return kResultOk;
    }

    // The whole buffer, whatever the current position is.
    const std::vector<char>& getBytes() const { return bytes; }

private:
    std::vector<char> bytes;
    int64 position = 0;
};

//==============================================================================
class AttributeList : public HostObject<Vst::IAttributeList>
{
public:
    // Every value is kept as raw bytes under its id, and load only checks that the stored size
    // matches the requested one. An int stored by setInt and read back with getFloat therefore
    // succeeds, since both are 8 bytes, and the bits are reinterpreted.
    tresult PLUGIN_API setInt (AttrID id, int64 value) override { return store (id, &value, sizeof value); }
    tresult PLUGIN_API getInt (AttrID id, int64& value) override { return load (id, &value, sizeof value); }
    tresult PLUGIN_API setFloat (AttrID id, double value) override { return store (id, &value, sizeof value); }
    tresult PLUGIN_API getFloat (AttrID id, double& value) override { return load (id, &value, sizeof value); }

    // Counts units up to the terminator and stores the terminator as well, so "ab" takes three
    // TChars.
    tresult PLUGIN_API setString (AttrID id, const Vst::TChar* text) override
    {
        size_t length = 0;
        while (text[length] != 0)
            ++length;
        return store (id, text, (length + 1) * sizeof (Vst::TChar));
    }

    // Copies at most one TChar less than the buffer and then terminates the text. With two-byte
    // TChar, the stored "abc" (8 bytes) read into a 6-byte buffer gives count min(8, 4) = 4, which
    // is "ab" followed by 0. A buffer smaller than one TChar gets kResultFalse.
    tresult PLUGIN_API getString (AttrID id, Vst::TChar* text, uint32 sizeInBytes) override
    {
        const auto found = values.find (id);

        if (found == values.end() || sizeInBytes < sizeof (Vst::TChar))
            return kResultFalse;

        const auto count = std::min<size_t> (found->second.size(), sizeInBytes - sizeof (Vst::TChar));
        std::memcpy (text, found->second.data(), count);
        text[count / sizeof (Vst::TChar)] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override { return store (id, data, sizeInBytes); }

    // The pointer aims into the map's own vector and remains valid only while this list lives and
    // that id is not set again.
    tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override
    {
        const auto found = values.find (id);

        if (found == values.end())
            return kResultFalse;

        data = found->second.data();
        sizeInBytes = (uint32) found->second.size();
        return kResultOk;
    }

private:
    tresult store (AttrID id, const void* data, size_t size)
    {
        const auto* first = static_cast<const char*> (data);
        values[id].assign (first, first + size);
        return kResultOk;
    }

    tresult load (AttrID id, void* data, size_t size)
    {
        const auto found = values.find (id);

        if (found == values.end() || found->second.size() != size)
            return kResultFalse;

        std::memcpy (data, found->second.data(), size);
        return kResultOk;
    }

    // Keyed by a copy of the AttrID text; setting the same id again replaces its bytes.
    std::map<std::string, std::vector<char>> values;
};

class Message : public HostObject<Vst::IMessage>
{
public:
    // The message owns the first reference of its own attribute list, releases it in the
    // destructor, and hands out the pointer from getAttributes with no addRef.
    Message()
        : attributes (new AttributeList())
    {
    }
    ~Message() override { attributes->release(); }

    FIDString PLUGIN_API getMessageID() override { return identifier.c_str(); }
    // A null id is stored as an empty string, so getMessageID always returns a valid C string.
    void PLUGIN_API setMessageID (FIDString id) override { identifier = id != nullptr ? id : ""; }
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

private:
    std::string identifier;
    AttributeList* attributes;
};

/** What a plug-in may ask of its host: its name, and messages between the
    plug-in's processor and controller. */
class HostApplication : public HostObject<Vst::IHostApplication>
{
public:
    // Copies the ASCII name into the String128 one character per unit, followed by a terminator;
    // the name is far shorter than 128 units.
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* ours = "Veskon VST3 check";
        size_t i = 0;
        for (; ours[i] != 0; ++i)
            name[i] = (Vst::TChar) ours[i];
        name[i] = 0;
        return kResultOk;
    }

    // Only messages and attribute lists can be made here, the objects a processor and a controller
    // exchange through their connection points. Both ids must name the same interface, and the new
    // object carries its first reference for the plug-in to release.
    tresult PLUGIN_API createInstance (TUID classId, TUID interfaceId, void** object) override
    {
        if (FUnknownPrivate::iidEqual (classId, Vst::IMessage::iid) && FUnknownPrivate::iidEqual (interfaceId, Vst::IMessage::iid))
        {
            *object = static_cast<Vst::IMessage*> (new Message());
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (classId, Vst::IAttributeList::iid) && FUnknownPrivate::iidEqual (interfaceId, Vst::IAttributeList::iid))
        {
            *object = static_cast<Vst::IAttributeList*> (new AttributeList());
            return kResultOk;
        }

        *object = nullptr;
        return kResultFalse;
    }
};

/** The host side of edits made in the plug-in: nothing to record here. */
class ComponentHandler : public HostObject<Vst::IComponentHandler>
{
public:
    // Every edit and restart request is accepted and ignored, so the controller's calls succeed
    // with nothing recorded on the host side.
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
};

//==============================================================================
/** One parameter's new value at the start of a block. */
class ValueQueue : public HostObject<Vst::IParamValueQueue>
{
public:
    // A single point at sample offset 0, so the processor sees the value from the first sample of
    // the block.
    ValueQueue (Vst::ParamID idToSet, Vst::ParamValue valueToSet)
        : id (idToSet),
          value (valueToSet)
    {
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kResultFalse;

        sampleOffset = 0;
        pointValue = value;
        return kResultOk;
    }

    // Refuses every point, which keeps the queue read-only to the plug-in.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    Vst::ParamID id;
    Vst::ParamValue value;
};

class ParameterChanges : public HostObject<Vst::IParameterChanges>
{
public:
    // Releases the first reference of each queue made by add; a plug-in that kept a queue must
    // have added its own reference.
    ~ParameterChanges() override
    {
        for (auto* queue : queues)
            queue->release();
    }

    // Ids are not checked, so adding the same id twice gives two queues.
    void add (Vst::ParamID id, Vst::ParamValue value) { queues.push_back (new ValueQueue (id, value)); }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        // An index outside 0 to count − 1 gives nullptr.
        return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index] : nullptr;
    }

    // Refuses to take parameters back from the plug-in; only the host fills the changes.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    std::vector<ValueQueue*> queues;
};

//==============================================================================
/** The plug-in's binary inside its bundle, loaded as a host loads it. */
class Module
{
public:
    // The binary sits inside the bundle under the platform's folder and takes the bundle's stem as
    // its name; "out/Foo.vst3" gives "out/Foo.vst3/Contents/x86_64-linux/Foo.so" on Linux and a
    // Foo.vst3 file under x86_64-win on Windows.
    explicit Module (const std::string& bundlePath)
    {
#if defined(_WIN32)
        const auto binary = bundlePath + "\\Contents\\x86_64-win\\" + stem (bundlePath) + ".vst3";
        handle = LoadLibraryA (binary.c_str());
        check (handle != nullptr, "cannot load " + binary);
        // InitDll is optional on Windows: when it is missing the check passes, and it fails only
        // when InitDll is present and returns false.
        const auto entry = (bool (*)()) (void*) GetProcAddress (handle, "InitDll");
        check (entry == nullptr || entry(), "InitDll failed");
        const auto getFactory = (IPluginFactory * (PLUGIN_API*) ()) (void*) GetProcAddress (handle, "GetPluginFactory");
#else
        const auto binary = bundlePath + "/Contents/x86_64-linux/" + stem (bundlePath) + ".so";
        handle = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            fail ("cannot load " + binary + ": " + dlerror());
        // On Linux ModuleEntry must exist and return true, and it receives the library handle.
        const auto entry = (bool (*) (void*)) dlsym (handle, "ModuleEntry");
        check (entry != nullptr && entry (handle), "ModuleEntry failed");
        const auto getFactory = (IPluginFactory * (PLUGIN_API*) ()) dlsym (handle, "GetPluginFactory");
#endif
        check (getFactory != nullptr, "no exported GetPluginFactory in " + binary);
        // Takes over the factory reference returned by GetPluginFactory, which the destructor
        // releases before the library is unloaded.
        factory.reset (getFactory());
        check (factory != nullptr, "GetPluginFactory returned nothing");
    }

    // The order matters: the factory is released while its code is still loaded, then the module's
    // exit function runs, and only after that is the library unloaded.
    ~Module()
    {
        factory.reset();
#if defined(_WIN32)
        if (const auto exit = (bool (*)()) (void*) GetProcAddress (handle, "ExitDll"))
            exit();
        FreeLibrary (handle);
#else
        if (const auto exit = (bool (*)()) dlsym (handle, "ModuleExit"))
            exit();
        dlclose (handle);
#endif
    }

    IPluginFactory& getFactory() { return *factory; }

private:
    // Drops everything up to the last slash or backslash and then the last extension:
    // "C:\\x\\Foo.vst3" gives "Foo". With no separator, npos + 1 wraps around to 0 and the whole
    // name is kept.
    static std::string stem (const std::string& bundlePath)
    {
        auto name = bundlePath.substr (bundlePath.find_last_of ("/\\") + 1);
        return name.substr (0, name.rfind ('.'));
    }

#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    Owned<IPluginFactory> factory;
};

//==============================================================================
/** One instance of the bundle's audio effect: its processor and controller,
    initialised and connected as a DAW does. */
class Instance
{
public:
    // The loop keeps the last class whose category is the audio effect category, so when a factory
    // lists several such classes, the later one is used.
    explicit Instance (Module& module)
        : host (new HostApplication()),
          handler (new ComponentHandler())
    {
        auto& factory = module.getFactory();

        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info;
            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (classId, info.cid, sizeof (TUID));
                name = info.name;
            }
        }

        // An empty name is the sign that no class matched.
        check (! name.empty(), "no audio effect class in the factory");

        void* created = nullptr;
        check (factory.createInstance (classId, Vst::IComponent::iid, &created) == kResultOk && created != nullptr,
               "cannot create the component");
        component.reset (static_cast<Vst::IComponent*> (created));
        // The component is initialised with the host before any further interface is asked of it.
        check (component->initialize (host) == kResultOk, "component initialize failed");

        processor = queryFrom<Vst::IAudioProcessor> (component.get());
        check (processor != nullptr, "the component has no IAudioProcessor");

        // A plug-in whose component is also its controller answers this query; otherwise the
        // controller is a class of its own, created and initialised below.
        controller = queryFrom<Vst::IEditController> (component.get());

        if (controller == nullptr)
        {
            TUID controllerId;
            check (component->getControllerClassId (controllerId) == kResultOk, "no controller class");
            created = nullptr;
            check (factory.createInstance (controllerId, Vst::IEditController::iid, &created) == kResultOk && created != nullptr,
                   "cannot create the controller");
            controller.reset (static_cast<Vst::IEditController*> (created));
            check (controller->initialize (host) == kResultOk, "controller initialize failed");
            // Only a separately created controller is terminated by the destructor; a combined one
            // ends with component->terminate.
            separateController = true;

            componentPoint = queryFrom<Vst::IConnectionPoint> (component.get());
            controllerPoint = queryFrom<Vst::IConnectionPoint> (controller.get());

            // The two sides are connected in both directions, and only when both offer connection
            // points; messages between them then travel through Message objects from the host.
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->connect (controllerPoint.get());
                controllerPoint->connect (componentPoint.get());
            }
        }

        // Given once both halves exist; the destructor takes it back before it releases the
        // handler.
        controller->setComponentHandler (handler);

        // As a DAW does once a plug-in is made: the controller learns what the
        // processor starts with (a default preset, say) from the component's state.
        loadControllerState (saveState());
    }

    // Teardown runs in reverse of start and construction: processing stops before deactivation,
    // the connection goes before terminate, and the host objects are released last, after the
    // plug-in has finished with them.
    ~Instance()
    {
        if (active)
        {
            processor->setProcessing (false);
            component->setActive (false);
        }

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }

        componentPoint.reset();
        controllerPoint.reset();
        controller->setComponentHandler (nullptr);

        if (separateController)
            controller->terminate();

        controller.reset();
        processor.reset();
        component->terminate();
        component.reset();
        handler->release();
        host->release();
    }

    const std::string& getName() const { return name; }
    Vst::IComponent& getComponent() { return *component; }
    Vst::IEditController& getController() { return *controller; }

    /** The host's part of loading a saved project: the processor takes the
        state, then the controller reads the same bytes. */
    void loadState (const std::vector<char>& bytes)
    {
        // Each reader gets its own stream, so the controller also starts reading at position 0,
        // independent of how far setState read.
        auto* stream = new MemoryStream (bytes);
        check (component->setState (stream) == kResultOk, "the component refused the state");
        stream->release();
        loadControllerState (bytes);
    }

    // Used both after construction and after loadState, so the controller always reads the same
    // bytes the component holds.
    void loadControllerState (const std::vector<char>& bytes)
    {
        auto* stream = new MemoryStream (bytes);
        // JUCE's controller reads the values from the processor and answers
        // kNotImplemented from the SDK's base class; hosts go on either way.
        const auto read = controller->setComponentState (stream);
        check (read == kResultOk || read == kNotImplemented, "the controller refused the state");
        stream->release();
    }

    // The bytes are copied out before release, because the last release deletes the stream.
    std::vector<char> saveState()
    {
        auto* stream = new MemoryStream();
        check (component->getState (stream) == kResultOk, "the component gave no state");
        auto bytes = stream->getBytes();
        stream->release();
        return bytes;
    }

    /** Bus layout, processing set-up and activation, in the order hosts use. */
    void start (double sampleRate, int numChannels)
    {
        // A count of 1 asks for mono and every other count asks for stereo, with the same
        // arrangement for the single input and the single output bus.
        auto arrangement = numChannels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
        // kResultTrue is required here, not merely kResultOk, because refusing a layout is the
        // plug-in's answer for one it cannot take.
        check (processor->setBusArrangements (&arrangement, 1, &arrangement, 1) == kResultTrue,
               "the plug-in refused " + std::to_string (numChannels) + " channels");
        check (processor->canProcessSampleSize (Vst::kSample32) == kResultTrue, "no 32-bit processing");

        // Real-time mode, 32-bit samples and a largest block of blockSize, as process will later
        // fill them.
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        check (processor->setupProcessing (setup) == kResultOk, "setupProcessing failed");
        // The buses are switched on before setActive, and setProcessing comes last, the order the
        // comment above names.
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        check (component->setActive (true) == kResultOk, "setActive failed");
        processor->setProcessing (true);
        // Lets the destructor know whether there is processing to stop.
        active = true;
        channels = numChannels;
    }

    /** Processes one block in place, with parameter changes at its start. */
    void process (std::vector<std::vector<float>>& audio, int offset, int numSamples, ParameterChanges* changes)
    {
        // Input pointers aim at offset within each channel of audio, while the outputs get fresh
        // buffers, so the plug-in never reads and writes the same memory.
        std::vector<float*> inputPointers, outputPointers;
        std::vector<std::vector<float>> outputs ((size_t) channels, std::vector<float> ((size_t) numSamples));

        for (int channel = 0; channel < channels; ++channel)
        {
            inputPointers.push_back (audio[(size_t) channel].data() + offset);
            outputPointers.push_back (outputs[(size_t) channel].data());
        }

        Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = channels;
        input.channelBuffers32 = inputPointers.data();
        output.channelBuffers32 = outputPointers.data();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        // Null when this block carries no changes.
        data.inputParameterChanges = changes;
        check (processor->process (data) == kResultOk, "process failed");

        // The output is copied back over the input range, so after render's loop audio holds the
        // processed signal block by block.
        for (int channel = 0; channel < channels; ++channel)
            std::copy (outputs[(size_t) channel].begin(), outputs[(size_t) channel].end(), audio[(size_t) channel].begin() + offset);
    }

private:
    HostApplication* host;
    ComponentHandler* handler;
    TUID classId {};
    std::string name;
    Owned<Vst::IComponent> component;
    Owned<Vst::IAudioProcessor> processor;
    Owned<Vst::IEditController> controller;
    Owned<Vst::IConnectionPoint> componentPoint, controllerPoint;
    bool separateController = false;
    bool active = false;
    int channels = 2;
};

//==============================================================================
std::string busDescription (Vst::IComponent& component, Vst::BusDirection direction)
{
    // Lists every audio bus in the direction as "name" N channels main or aux, separated by
    // commas; a direction with no buses gives an empty string.
    std::ostringstream text;

    for (int32 i = 0; i < component.getBusCount (Vst::kAudio, direction); ++i)
    {
        Vst::BusInfo info;
        component.getBusInfo (Vst::kAudio, direction, i, info);
        text << (i > 0 ? ", " : "") << '"' << toUtf8 (info.name) << "\" " << info.channelCount << " channels"
             << (info.busType == Vst::kMain ? " main" : " aux");
    }

    return text.str();
}

/** The parameter's texts across its range, each text once with the first
    value that shows it (in steps of 1/22: every cutoff of twelve gets one). */
std::string textsAcross (Vst::IEditController& controller, Vst::ParamID id)
{
    // Twenty-three values from 0 to 1. A parameter whose text switched only at 0.5 would print
    // "0.0000 Off | 0.5000 On", since a text appears only where it differs from the previous step.
    std::ostringstream text;
    std::string previous;

    for (int step = 0; step <= 22; ++step)
    {
        const double value = step / 22.0;
        Vst::String128 shown {};
        check (controller.getParamStringByValue (id, value, shown) == kResultOk, "no text for a value");
        const auto utf8 = toUtf8 (shown);

        // previous starts empty, so step 0 is always printed unless its text is empty too.
        if (utf8 != previous)
            text << (step > 0 ? " | " : "") << formatValue (value) << ' ' << utf8;

        previous = utf8;
    }

    return text.str();
}

// Failures exit through check, so the only value this function returns is 0.
int describe (const std::string& bundle)
{
    Module module (bundle);
    auto& factory = module.getFactory();

    PFactoryInfo factoryInfo;
    factory.getFactoryInfo (&factoryInfo);
    std::cout << "vendor: " << factoryInfo.vendor << "\n";

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info;
        factory.getClassInfo (i, &info);
        std::cout << "class: \"" << info.name << "\" (" << info.category << ")\n";
    }

    // The instance is made after the factory lists are printed, so describing a bundle also tests
    // its construction and its controller's state load.
    Instance instance (module);
    std::cout << "inputs: " << busDescription (instance.getComponent(), Vst::kInput) << "\n";
    std::cout << "outputs: " << busDescription (instance.getComponent(), Vst::kOutput) << "\n";

    auto& controller = instance.getController();
    std::cout << "parameters: " << controller.getParameterCount() << "\n";

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info;
        check (controller.getParameterInfo (i, info) == kResultOk, "no parameter info");
        std::cout << "  " << info.id << " \"" << toUtf8 (info.title) << "\" default " << formatValue (info.defaultNormalizedValue)
                  << ((info.flags & Vst::ParameterInfo::kIsBypass) != 0 ? " (host bypass)" : "")
                  << ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0 ? " automatable" : "") << ": "
                  << textsAcross (controller, info.id) << "\n";
    }

    return 0;
}

//==============================================================================
/** Noise from a fixed integer sequence, exactly representable in a float, so
    that every build starts from the same bits. */
std::vector<std::vector<float>> makeInput (int numChannels)
{
    // 20000 samples for each channel, all set before rendering begins.
    std::vector<std::vector<float>> audio ((size_t) numChannels, std::vector<float> (numRenderedSamples));
    std::uint32_t state = 0x12345678u;

    for (int i = 0; i < numRenderedSamples; ++i)
    {
        for (auto& channel : audio)
        {
            // The state advances once per sample per channel, with the channels taking turns, so
            // channel 1's noise differs from channel 0's and depends on the channel count.
            // Unsigned arithmetic wraps modulo 2^32 on every platform.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits (0 to 2^24 − 1) minus 2^23 give −2^23 to 2^23 − 1, and dividing by
            // 2^24 gives −0.5 to just under 0.5. A 24-bit integer fits the float significand, and
            // the division by a power of two is exact.
            channel[(size_t) i] = (float) ((std::int32_t) (state >> 8) - (1 << 23)) / (float) (1 << 24);
        }
    }

    return audio;
}

std::vector<double> parseValues (const std::string& text)
{
    std::vector<double> values;

    // "-" gives no values, so makeChanges returns null and the plug-in keeps the values it has.
    if (text == "-")
        return values;

    std::istringstream stream (text);
    std::string item;

    // Each comma-separated item goes through strtod, and an item that does not parse becomes 0;
    // "0,1,0.4545" gives {0, 1, 0.4545}, and an empty text gives no values.
    while (std::getline (stream, item, ','))
        values.push_back (std::strtod (item.c_str(), nullptr));

    return values;
}

// Values map to parameters by their index in the controller's list, not by id. Each value goes
// both to the controller, so printParameterValues shows it, and to a queue for the processor. More
// values than parameters is a failed check.
ParameterChanges* makeChanges (Vst::IEditController& controller, const std::vector<double>& values)
{
    if (values.empty())
        return nullptr;

    auto* changes = new ParameterChanges();

    for (size_t i = 0; i < values.size(); ++i)
    {
        Vst::ParameterInfo info;
        check (controller.getParameterInfo ((int32) i, info) == kResultOk, "fewer parameters than values");
        controller.setParamNormalized (info.id, values[i]);
        changes->add (info.id, values[i]);
    }

    return changes;
}

std::vector<char> readFile (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    // A missing or unopenable file is a failed check; an empty file gives an empty vector.
    check (file.good(), "cannot read " + path);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

void writeFile (const std::string& path, const char* data, size_t size)
{
    // The file is truncated on opening, and the single check after the write catches both a failed
    // open and a failed write.
    std::ofstream file (path, std::ios::binary);
    file.write (data, (std::streamsize) size);
    check (file.good(), "cannot write " + path);
}

// Prints "Title=text" for every parameter, using the controller's current normalised value turned
// into the parameter's own text.
void printParameterValues (Instance& instance, const char* when)
{
    auto& controller = instance.getController();
    std::cout << when << ":";

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info;
        controller.getParameterInfo (i, info);
        const auto value = controller.getParamNormalized (info.id);
        Vst::String128 shown {};
        controller.getParamStringByValue (info.id, value, shown);
        std::cout << " " << toUtf8 (info.title) << "=" << toUtf8 (shown);
    }

    std::cout << "\n";
}

int render (const std::vector<std::string>& arguments)
{
    // Counted with the command word, so at least the bundle, rate, channels, values and output
    // path must follow it.
    if (arguments.size() < 6)
        return 2;

    const auto& bundle = arguments[1];
    const double sampleRate = std::strtod (arguments[2].c_str(), nullptr);
    const int numChannels = std::atoi (arguments[3].c_str());
    const auto& settings = arguments[4];
    const auto& outputPath = arguments[5];
    std::string loadPath, savePath;

    // Options come in pairs after the output path; any other word in option position is a usage
    // error, with exit code 2.
    for (size_t i = 6; i + 1 < arguments.size(); i += 2)
    {
        if (arguments[i] == "--load-state")
            loadPath = arguments[i + 1];
        else if (arguments[i] == "--save-state")
            savePath = arguments[i + 1];
        else
            return 2;
    }

    // Split at the first ';'. Without one, npos makes the substr the whole text and the second set
    // is empty, so nothing is sent half-way.
    const auto split = settings.find (';');
    const auto first = parseValues (settings.substr (0, split));
    const auto second = split == std::string::npos ? std::vector<double>() : parseValues (settings.substr (split + 1));

    // Declared before the instance, so the instance is destroyed first, while the plug-in's code
    // is still loaded.
    Module module (bundle);
    Instance instance (module);

    // The state is loaded before start, while the component is still inactive.
    if (! loadPath.empty())
    {
        instance.loadState (readFile (loadPath));
        printParameterValues (instance, "loaded");
    }

    instance.start (sampleRate, numChannels);
    auto audio = makeInput (numChannels);

    // Offsets run 0, 512, … 19968, which makes blocks 0 to 39.
    for (int offset = 0, block = 0; offset < numRenderedSamples; offset += blockSize, ++block)
    {
        ParameterChanges* changes = nullptr;

        if (offset == 0)
            changes = makeChanges (instance.getController(), first);
        else if (offset == (numRenderedSamples / 2 / blockSize) * blockSize)
            changes = makeChanges (instance.getController(), second);

        // min gives 512 for every block except the last one, which gets 20000 − 19968 = 32.
        instance.process (audio, offset, std::min (blockSize, numRenderedSamples - offset), changes);

        // Released only after process, because the plug-in reads the queues during the call.
        if (changes != nullptr)
            changes->release();
    }

    // A NaN or an infinity anywhere fails before any file is written, so no output file is
    // produced in that case.
    for (const auto& channel : audio)
        for (auto sample : channel)
            check (std::isfinite (sample), "the output is not finite");

    // Frame by frame: sample i of channel 0, then sample i of channel 1, and so on.
    std::vector<float> interleaved;
    for (int i = 0; i < numRenderedSamples; ++i)
        for (const auto& channel : audio)
            interleaved.push_back (channel[(size_t) i]);

    static_assert (sizeof (float) == 4, "raw float32 output");
    writeFile (outputPath, reinterpret_cast<const char*> (interleaved.data()), interleaved.size() * sizeof (float));
    // Printed after rendering, so any second set of values shows here.
    printParameterValues (instance, "rendered");

    // The state is taken after processing, so it holds the values the plug-in ended with.
    if (! savePath.empty())
    {
        const auto state = instance.saveState();
        writeFile (savePath, state.data(), state.size());
    }

    return 0;
}

//==============================================================================
int compare (const std::vector<std::string>& arguments)
{
    // Counted with the command word: two files and a tolerance.
    if (arguments.size() != 4)
        return 2;

    const auto a = readFile (arguments[1]);
    const auto b = readFile (arguments[2]);
    const double tolerance = std::strtod (arguments[3].c_str(), nullptr);
    // Both files must have the same byte count, and that count must be a whole number of floats.
    check (a.size() == b.size() && a.size() % sizeof (float) == 0, "the files differ in length");

    const auto count = a.size() / sizeof (float);
    std::vector<float> x (count), y (count);
    // Copied into float vectors instead of cast in place, which keeps the reads aligned for float.
    std::memcpy (x.data(), a.data(), a.size());
    std::memcpy (y.data(), b.data(), b.size());

    double largest = 0.0, peak = 0.0;
    size_t differentBits = 0;

    for (size_t i = 0; i < count; ++i)
    {
        // The peak comes from the first file only, while largest is the largest absolute
        // difference over all samples.
        largest = std::max (largest, (double) std::abs (x[i] - y[i]));
        peak = std::max (peak, (double) std::abs (x[i]));
        // Bits are compared separately from values: 0.0 against −0.0 differs by 0 in value yet
        // counts as a difference in bits.
        differentBits += std::memcmp (&x[i], &y[i], sizeof (float)) != 0 ? 1 : 0;
    }

    std::cout << count << " samples (peak " << peak << "), " << differentBits << " differ in their bits, largest difference " << largest
              << (tolerance == 0.0 ? " (bit-exact required)" : " (tolerance " + arguments[3] + ")") << "\n";

    // A tolerance of 0 demands identical bits, and any other value allows differences up to and
    // including the tolerance.
    const bool passed = tolerance == 0.0 ? differentBits == 0 : largest <= tolerance;
    // A first file that is all zeros has peak 0 and fails, even when both files match.
    return passed && peak > 0.0 ? 0 : 1;
}

} // namespace

int main (int argc, char** argv)
{
    // Leaves out the program name, so arguments[0] is the command word.
    const std::vector<std::string> arguments (argv + 1, argv + argc);
    int result = 2;

    // describe takes exactly one argument; other counts keep the result at 2, which prints the
    // usage.
    if (arguments.size() == 2 && arguments[0] == "describe")
        result = describe (arguments[1]);
    else if (! arguments.empty() && arguments[0] == "render")
        result = render (arguments);
    else if (! arguments.empty() && arguments[0] == "compare")
        result = compare (arguments);

    // Reached both for an unknown command and for render or compare returning 2 on bad arguments.
    if (result == 2)
        std::cerr << "usage: veskon_vst3_check describe <bundle> | render <bundle> <rate> <channels> <values>[;<values>] <out.f32> "
                     "[--load-state <file>] [--save-state <file>] | compare <a.f32> <b.f32> <tolerance>\n";

    return result;
}
