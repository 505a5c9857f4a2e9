/*
 * Tests readBytes and readFile. Hostile documents must be refused with a null element and a
 * reason, and the reason from a file must equal the one from its bytes. Each refusal must name its
 * cause, and plain encodings must decode alike. The 64 KB limit must fall on exactly 65536 bytes,
 * and only regular files, or symlinks to them, may be read. Each test works in its own folder, the
 * one the settings-root fixture gives it.
 */
#include "HostileDocuments.h"
#include "SettingsRootFixture.h"
#include "VK_XmlReading.h"

#include <gtest/gtest.h>

// The one reader behind the state chunk, the presets and the settings file.

namespace
{
using testing_support::HostileDocument;
using testing_support::HostilePath;
using veskon::XmlReading::readBytes;
using veskon::XmlReading::readFile;

// These are attributes the accepting cases also read. Each hostile document therefore differs from
// a readable one only in what its maker adds.
const std::string validAttributes = "presetName=\"P\" Frequency=\"0.5\"";

veskon::XmlReadResult readText (const std::string& text)
{
    // The byte count is passed explicitly, so the reader sees every byte of the string, including
    // any after a zero byte.
    return readBytes (text.data(), text.size());
}

/** A temporary folder per test: the settings root's. */
class XmlReading : public testing_support::SettingsRootFixture
{
protected:
    const juce::File& folder = root;
};

class HostileXml : public XmlReading, public ::testing::WithParamInterface<HostileDocument>
{
};
} // namespace

TEST_P (HostileXml, IsRefusedWithAReasonFromBytesAndFromAFile)
{
    const auto text = GetParam().make ("Root", validAttributes);

    const auto fromBytes = readText (text);
    EXPECT_EQ (fromBytes.element, nullptr);
    EXPECT_TRUE (fromBytes.refusal.isNotEmpty());

    const auto file = folder.getChildFile ("hostile.xml");
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    const auto fromFile = readFile (file);
    EXPECT_EQ (fromFile.element, nullptr);
    // The refusal strings are compared whole: the file path must give the very reason the byte
    // path gives, not just some reason.
    EXPECT_EQ (fromFile.refusal, fromBytes.refusal);
}

// Each case is named after its document's name, so a failure names the hostile case. gtest accepts
// only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P (Documents, HostileXml, ::testing::ValuesIn (testing_support::hostileDocuments()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST_F (XmlReading, EachRefusalNamesItsReason)
{
    // Worked depths: "<R>" plus 17 "<a>" nests 18 elements and is refused, while the accepting
    // "Sixteen levels deep" case nests Root, 14 a and CUSTOM_SETTINGS, which is 16. The 70000
    // spaces push the text past the 65536-byte limit.
    const struct
    {
        std::string text;
        // This is a fragment that the refusal must contain, not the whole text. The
        // unterminated-tag case also demands the line prefix.
        const char* reason;
    } cases[] = {
        { "<R>" + testing_support::repeated ("<a>", 17) + testing_support::repeated ("</a>", 17) + "</R>", "nest deeper than 16" },
        { "<!DOCTYPE x SYSTEM \"/dev/zero\"><R/>", "document type" },
        { "<R><?foo bar?>text</R>", "processing instruction" },
        { "<R a=\"1\"", "not well-formed XML (line 1: " },
        { "<R a=\"1\">", "not well-formed XML" },
        { "<R a=\"1\"/>" + std::string (70000, ' '), "larger than 64 KB" },
        { "<R a=\"\xff\"/>", "neither UTF-8 nor UTF-16" },
        { "  \n", "empty" },
    };

    for (const auto& c : cases)
    {
        const auto result = readText (c.text);
        EXPECT_EQ (result.element, nullptr) << c.reason;
        EXPECT_TRUE (result.refusal.contains (c.reason)) << result.refusal;
    }
}

TEST_F (XmlReading, AcceptsWhatOurWritersWriteAndOtherPlainEncodings)
{
    // One attribute mixes raw multibyte UTF-8, a named entity and a hexadecimal character
    // reference. Every case below must decode it to the same string.
    const std::string element = "<Root presetName=\"\xc3\x9c &amp; &#x20AC;\" Frequency=\"0.5\"><CUSTOM_SETTINGS a=\"1\"/></Root>";
    const auto utf16 = juce::String::fromUTF8 (("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + element).c_str());
    juce::MemoryOutputStream utf16Bytes;
    // The text is written as UTF-16 with a byte order mark, and line endings are left as they are.
    utf16Bytes.writeText (utf16, true, true, nullptr);

    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "Plain", element },
        { "WithDeclarationAndCrLf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n" + element + "\r\n" },
        { "WithUtf8ByteOrderMark", "\xef\xbb\xbf" + element },
        { "WithComment", "<!-- factory preset -->" + element },
        { "Utf16WithByteOrderMark", std::string (static_cast<const char*> (utf16Bytes.getData()), utf16Bytes.getDataSize()) },
        { "Sixteen levels deep", "<Root presetName=\"\xc3\x9c &amp; &#x20AC;\" Frequency=\"0.5\">" + testing_support::repeated ("<a>", 14)
                                     + "<CUSTOM_SETTINGS a=\"1\"/>" + testing_support::repeated ("</a>", 14) + "</Root>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = readText (c.bytes);
        // An ASSERT returns from the whole test, so a null element ends it here before the
        // dereferences below.
        ASSERT_NE (result.element, nullptr) << result.refusal;
        EXPECT_EQ (result.element->getTagName(), "Root");
        EXPECT_EQ (result.element->getStringAttribute ("presetName"), juce::String::fromUTF8 ("\xc3\x9c & \xe2\x82\xac"));
        // Exact comparison is sound because 0.5 is exact in binary.
        EXPECT_EQ (result.element->getDoubleAttribute ("Frequency"), 0.5);
    }
}

TEST_F (XmlReading, SizeLimitIsExactly64KB)
{
    const std::string opening = "<Root a=\"1\"/><!--", closing = "-->";
    // The opening is 17 bytes and the closing 3, so the padding is 65516 when the limit is 65536,
    // which the next line checks. A comment after the root element keeps the document well-formed
    // at any length.
    const auto padding = veskon::XmlReading::maxDocumentBytes - opening.size() - closing.size();
    const auto largest = opening + std::string (padding, 'x') + closing;
    ASSERT_EQ (largest.size(), 65536u);

    const auto file = folder.getChildFile ("limit.xml");
    ASSERT_TRUE (file.replaceWithData (largest.data(), largest.size()));
    EXPECT_NE (readFile (file).element, nullptr);

    const auto oneMore = opening + std::string (padding + 1, 'x') + closing;
    ASSERT_TRUE (file.replaceWithData (oneMore.data(), oneMore.size()));
    EXPECT_TRUE (readFile (file).refusal.contains ("larger than 64 KB"));
    // The byte path must enforce the same limit, so one byte over is refused there as well.
    EXPECT_TRUE (readText (oneMore).refusal.contains ("larger than 64 KB"));
}

TEST_F (XmlReading, OnlyARegularFileIsOpened)
{
    const struct
    {
        HostilePath kind;
        const char* reason;
    } cases[] = {
        { HostilePath::fifo, "not a regular file" },
        { HostilePath::symlinkToDevZero, "not a regular file" },
        { HostilePath::devNull, "not a regular file" },
        { HostilePath::folder, "is a folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing_support::describe (c.kind));
        // All four cases use one path, so each makeHostilePath call replaces what the previous
        // case left there.
        const auto path = folder.getChildFile ("document.xml");
        ASSERT_TRUE (testing_support::makeHostilePath (path, c.kind));

        veskon::XmlReadResult result;
        // Opening a FIFO for reading would wait for a writer, and /dev/zero never reaches an end.
        // The read therefore runs inside finishesWithoutBlocking, which must report true.
        EXPECT_TRUE (testing_support::finishesWithoutBlocking (path, [&]
                                                               { result = readFile (path); }));
        EXPECT_EQ (result.element, nullptr);
        EXPECT_TRUE (result.refusal.contains (c.reason)) << result.refusal;
    }

    const auto missing = readFile (folder.getChildFile ("missing.xml"));
    EXPECT_EQ (missing.element, nullptr);
    // A missing file has its own exact refusal, distinct from the kinds above.
    EXPECT_EQ (missing.refusal, "no such file");
}

TEST_F (XmlReading, SymlinkToARegularFileIsRead)
{
    const auto target = folder.getChildFile ("target.xml");
    ASSERT_TRUE (target.replaceWithText ("<Root a=\"1\"/>"));
    const auto link = folder.getChildFile ("link.xml");
    // Reading the link must succeed, while the link to /dev/zero above is refused. The check
    // therefore judges the target, not the link itself.
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    EXPECT_NE (readFile (link).element, nullptr);
}
