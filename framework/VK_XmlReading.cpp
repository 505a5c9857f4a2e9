#include "VK_XmlReading.h"

#include <expat.h>

#include <cerrno>
#include <cstring>
#include <string>

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veskon::XmlReading
{
namespace
{
XmlReadResult refuse (const juce::String& why)
{
    return { nullptr, why };
}

juce::String tooLarge()
{
    return "it is larger than " + juce::String ((int) (maxDocumentBytes / 1024)) + " KB, far more than any preset, state or settings file";
}

/** Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
    JUCE's decoder reads past the end of a truncated sequence, so nothing that
    fails this check reaches it. */
bool isValidUtf8 (const juce::uint8* text, size_t numBytes) noexcept
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        if (lead < 0xc2 || lead > 0xf4)
            return false;

        const size_t length = lead < 0xe0 ? 2 : (lead < 0xf0 ? 3 : 4);

        // The second byte's range rules out overlong forms, surrogates and
        // code points past U+10FFFF.
        const juce::uint8 secondMin = lead == 0xe0 ? 0xa0 : (lead == 0xf0 ? 0x90 : 0x80);
        const juce::uint8 secondMax = lead == 0xed ? 0x9f : (lead == 0xf4 ? 0x8f : 0xbf);

        if (numBytes - i < length || text[i + 1] < secondMin || text[i + 1] > secondMax)
            return false;

        for (size_t k = 2; k < length; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

/** What expat's callbacks see while they check a document. */
struct StructureCheck
{
    XML_Parser parser;
    int depth = 0;
    juce::String refusal;

    void stop (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;

        XML_StopParser (parser, XML_FALSE);
    }
};

StructureCheck& checkOf (void* userData)
{
    return *static_cast<StructureCheck*> (userData);
}

void onStartElement (void* userData, const XML_Char*, const XML_Char**)
{
    auto& check = checkOf (userData);

    if (++check.depth > maxDepth)
        check.stop ("its elements nest deeper than " + juce::String (maxDepth) + " levels");
}

void onEndElement (void* userData, const XML_Char*)
{
    --checkOf (userData).depth;
}

void onDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    checkOf (userData).stop ("it declares a document type (<!DOCTYPE>), which no preset, state or settings file has");
}

void onProcessingInstruction (void* userData, const XML_Char*, const XML_Char*)
{
    checkOf (userData).stop ("it holds a processing instruction (<?...?>), which no preset, state or settings file has");
}

/** Why expat refuses `text`, or an empty string for a complete, well-formed
    document within our limits. */
juce::String findStructureProblem (const juce::String& text)
{
    // The text is UTF-8 by now, whatever its declaration says.
    const auto parser = XML_ParserCreate ("UTF-8");

    if (parser == nullptr)
        return "there is not enough memory to read it";

    StructureCheck check { parser, 0, {} };
    XML_SetUserData (parser, &check);
    XML_SetElementHandler (parser, onStartElement, onEndElement);
    XML_SetStartDoctypeDeclHandler (parser, onDocumentType);
    XML_SetProcessingInstructionHandler (parser, onProcessingInstruction);

    // The older settings file's root name starts with a digit ("1449872754_Plugin_Settings"),
    // which XML does not allow but JUCE's reader takes; the check sees such a name with an
    // underscore in front. Where else "<" may stand before a digit (a comment, a CDATA
    // section) the underscore changes nothing that is checked.
    std::string checked;
    checked.reserve ((size_t) text.getNumBytesAsUTF8() * 2);

    for (const auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        checked += *c;
        const auto* name = c[0] == '<' && c[1] == '/' ? c + 2 : c + 1;

        if (c[0] == '<' && juce::CharacterFunctions::isDigit (*name))
        {
            checked.append (c + 1, name);
            checked += '_';
            c = name - 1;
        }
    }

    const auto status = XML_Parse (parser, checked.data(), (int) checked.size(), XML_TRUE);

    if (status != XML_STATUS_OK && check.refusal.isEmpty())
        check.refusal = "it is not well-formed XML (line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser)) + ": "
                        + XML_ErrorString (XML_GetErrorCode (parser)) + ")";

    XML_ParserFree (parser);
    return check.refusal;
}

bool startsWith (const juce::uint8* bytes, size_t numBytes, std::initializer_list<juce::uint8> prefix)
{
    return numBytes >= prefix.size() && std::equal (prefix.begin(), prefix.end(), bytes);
}
} // namespace

XmlReadResult readBytes (const void* data, size_t numBytes)
{
    if (numBytes > maxDocumentBytes)
        return refuse (tooLarge());

    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::String text;

    if (startsWith (bytes, numBytes, { 0xff, 0xfe }) || startsWith (bytes, numBytes, { 0xfe, 0xff }))
    {
        text = juce::String::createStringFromData (data, (int) numBytes);
    }
    else
    {
        if (startsWith (bytes, numBytes, { 0xef, 0xbb, 0xbf }))
        {
            bytes += 3;
            numBytes -= 3;
        }

        if (! isValidUtf8 (bytes, numBytes))
            return refuse ("its text is neither UTF-8 nor UTF-16 with a byte-order mark");

        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) numBytes);
    }

    if (text.trim().isEmpty())
        return refuse ("it is empty");

    if (auto problem = findStructureProblem (text); problem.isNotEmpty())
        return refuse (problem);

    auto element = juce::XmlDocument::parse (text);

    if (element == nullptr)
        return refuse ("it is not well-formed XML");

    return { std::move (element), {} };
}

#if JUCE_WINDOWS
XmlReadResult readFile (const juce::File& file)
{
    // Windows keeps pipes and devices out of the ordinary file namespace, so
    // what remains is a folder, a missing file or one too large.
    if (file.isDirectory())
        return refuse ("it is a folder");

    if (! file.existsAsFile())
        return refuse ("no such file");

    if ((size_t) file.getSize() > maxDocumentBytes)
        return refuse (tooLarge());

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return refuse ("cannot open it (" + input.getStatus().getErrorMessage() + ")");

    // A file that grew after the check is refused like one that was large before.
    juce::HeapBlock<char> buffer (maxDocumentBytes + 1);
    const auto length = input.read (buffer, (int) maxDocumentBytes + 1);

    if (length < 0)
        return refuse ("cannot read it");

    return readBytes (buffer, (size_t) length);
}
#else
XmlReadResult readFile (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    const auto describe = [] (const struct stat& info) -> juce::String
    {
        if (S_ISDIR (info.st_mode))
            return "it is a folder";

        if (! S_ISREG (info.st_mode))
            return "it is not a regular file (a pipe, device or socket), which could block or never end";

        if ((size_t) info.st_size > maxDocumentBytes)
            return tooLarge();

        return {};
    };

    struct stat info;

    // Checked before opening: opening a pipe for reading blocks until a writer comes.
    if (::stat (path, &info) != 0)
        return refuse (errno == ENOENT ? juce::String ("no such file") : "cannot reach it (" + juce::String (std::strerror (errno)) + ")");

    if (auto problem = describe (info); problem.isNotEmpty())
        return refuse (problem);

    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return refuse ("cannot open it (" + juce::String (std::strerror (errno)) + ")");

    // The path may have been replaced between the check and the open.
    juce::HeapBlock<char> buffer (maxDocumentBytes + 1);
    juce::String problem = ::fstat (descriptor, &info) == 0 ? describe (info) : juce::String ("cannot examine it");
    size_t length = 0;

    while (problem.isEmpty() && length <= maxDocumentBytes)
    {
        const auto count = ::read (descriptor, buffer + length, maxDocumentBytes + 1 - length);

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            problem = "cannot read it (" + juce::String (std::strerror (errno)) + ")";

        if (count <= 0)
            break;

        length += (size_t) count;
    }

    ::close (descriptor);

    if (problem.isNotEmpty())
        return refuse (problem);

    // A file that grew after the check is refused like one that was large before.
    return readBytes (buffer, length);
}
#endif

} // namespace veskon::XmlReading
