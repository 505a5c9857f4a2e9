#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testing_support
{

/** A document that an attacker or a damaged disk could hand to one of our
    readers. Each is built around a root name and the attributes of a valid
    document, so that its one hostile feature is all that keeps it from
    loading. */
struct HostileDocument
{
    const char* name;
    std::function<std::string (const std::string& rootName, const std::string& attributes)> make;
};

inline std::string repeated (const std::string& text, int count)
{
    std::string result;
    result.reserve (text.size() * (size_t) count);

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}

inline const std::vector<HostileDocument>& hostileDocuments()
{
    static const std::vector<HostileDocument> documents {
        // JUCE's reader recurses per level: 100 000 levels overflow its stack.
        { "NestedOneHundredThousandDeep", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + ">" + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</" + root + ">"; } },
        // Small enough to pass the size limit; the depth limit refuses it.
        { "NestedFiveThousandDeep", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + ">" + repeated ("<a>", 5000) + repeated ("</a>", 5000) + "</" + root + ">"; } },
        { "ExternalEntityNamingADevice", [] (auto& root, auto& attributes)
          { return "<!DOCTYPE x [<!ENTITY x SYSTEM \"/dev/zero\">]><" + root + " " + attributes + ">&x;</" + root + ">"; } },
        { "ExternalDocumentType", [] (auto& root, auto& attributes)
          { return "<!DOCTYPE x SYSTEM \"/dev/zero\"><" + root + " " + attributes + "/>"; } },
        { "EntityNamingASystemFile", [] (auto& root, auto& attributes)
          { return "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><" + root + " " + attributes + ">&e;</" + root + ">"; } },
        { "SelfReferringEntity", [] (auto& root, auto& attributes)
          { return "<!DOCTYPE z [<!ENTITY a \"xxx&a;\">]><" + root + " presetName=\"&a;\" " + attributes + "/>"; } },
        { "EntitiesThatMultiply", [] (auto& root, auto& attributes)
          {
              std::string entities = "<!ENTITY e0 \"lol\">";
              for (int i = 1; i < 10; ++i)
                  entities += "<!ENTITY e" + std::to_string (i) + " \"" + repeated ("&e" + std::to_string (i - 1) + ";", 10) + "\">";
              return "<!DOCTYPE r [" + entities + "]><" + root + " " + attributes + ">&e9;</" + root + ">";
          } },
        // JUCE's reader loops for ever on this.
        { "ProcessingInstructionBeforeText", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + "><?foo bar?>text</" + root + ">"; } },
        { "StylesheetInstruction", [] (auto& root, auto& attributes)
          { return "<?xml version=\"1.0\"?><?xml-stylesheet href=\"x.xsl\"?><" + root + " " + attributes + "/>"; } },
        // 2.6 MB: JUCE's reader takes seconds over it.
        { "TwoHundredThousandAttributes", [] (auto& root, auto& attributes)
          {
              std::string text = "<" + root + " " + attributes;
              for (int i = 0; i < 200000; ++i)
                  text += " a" + std::to_string (i) + "=\"0\"";
              return text + "/>";
          } },
        { "ValidButPaddedPast64KB", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + "/><!-- " + std::string (70000, 'x') + " -->"; } },
        { "CutInsideAnAttribute", [] (auto& root, auto& attributes)
          { return ("<" + root + " " + attributes + "/>").substr (0, root.size() + 12); } },
        { "RootNeverClosed", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + ">"; } },
        { "TwoRoots", [] (auto& root, auto& attributes)
          { return "<" + root + " " + attributes + "/><" + root + " " + attributes + "/>"; } },
    };
    return documents;
}

inline std::ostream& operator<< (std::ostream& stream, const HostileDocument& document)
{
    return stream << document.name;
}

/** A path that is not a regular file, where a document is expected. */
enum class HostilePath
{
    fifo,
    symlinkToDevZero,
    devNull,
    folder
};

/** Puts the hostile thing at `file`'s path. */
inline bool makeHostilePath (const juce::File& file, HostilePath kind)
{
    file.deleteRecursively();
    const auto path = file.getFullPathName().toStdString();

    switch (kind)
    {
        case HostilePath::fifo: return ::mkfifo (path.c_str(), 0600) == 0;
        case HostilePath::symlinkToDevZero: return ::symlink ("/dev/zero", path.c_str()) == 0;
        case HostilePath::devNull: return ::symlink ("/dev/null", path.c_str()) == 0;
        case HostilePath::folder: return file.createDirectory().wasOk();
    }

    return false;
}

inline const char* describe (HostilePath kind)
{
    switch (kind)
    {
        case HostilePath::fifo: return "Fifo";
        case HostilePath::symlinkToDevZero: return "SymlinkToDevZero";
        case HostilePath::devNull: return "SymlinkToDevNull";
        case HostilePath::folder: return "Folder";
    }

    return "";
}

/** Runs `action`, which reads `fifo` (if it is one) and must not block on
    it. Returns false if it did: then a writer opens the FIFO once, so that
    the blocked reader gets an end of file and the test can end. */
inline bool finishesWithoutBlocking (const juce::File& fifo, std::function<void()> action)
{
    auto done = std::async (std::launch::async, std::move (action));

    if (done.wait_for (std::chrono::seconds (20)) == std::future_status::ready)
        return true;

    const int writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

    if (writer >= 0)
        ::close (writer);

    done.wait();
    return false;
}

} // namespace testing_support
