#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace veskon
{

/** The outcome of reading a document: its element, or why there is none. */
struct XmlReadResult
{
    std::unique_ptr<juce::XmlElement> element;
    /** Why the document was refused, as the end of a sentence ("it is a folder"). */
    juce::String refusal;
};

/** The one reader for every document the products read: the state chunk's
    text, preset files and the settings file.

    Our documents are a few hundred bytes, one element deep (two for the
    settings file), with no document type and no processing instruction. What
    goes beyond that is refused before JUCE's reader sees it, because that
    reader recurses once per nesting level (a deep document overflows the
    stack), expands entities without a limit, may read the files a document
    type names, loops for ever on a processing instruction followed by text,
    and accepts text cut short with the attributes read so far. The checks are
    expat's: a complete, well-formed document or nothing.
*/
namespace XmlReading
{
/** Anything larger is refused before it is parsed. */
constexpr size_t maxDocumentBytes = 64 * 1024;
/** Elements nested deeper than this are refused. */
constexpr int maxDepth = 16;

/** Reads a document from bytes: UTF-8 (with or without a byte-order
    mark) or UTF-16 with a byte-order mark. */
XmlReadResult readBytes (const void* data, size_t numBytes);

/** Reads a document from a file. Only a regular file is opened (never a
    pipe or a device, which could block or never end), and only when it
    is no larger than maxDocumentBytes; both are checked before opening
    and again on the open file. */
XmlReadResult readFile (const juce::File& file);
} // namespace XmlReading

/** The element of a file that passes XmlReading::readFile, or nullptr. */
inline std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    return XmlReading::readFile (file).element;
}

} // namespace veskon
