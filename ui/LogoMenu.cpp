/*
 * Builds the logo menu's items and maps a chosen item id to a link. The online manual comes from
 * the product's texts and the other links from a fixed table; any other id, such as About or
 * Settings, yields an empty URL. openLinkForItem opens only non-empty links, through an injected
 * opener, and reports whether it did, so the caller handles the other items itself.
 */
#include "LogoMenu.h"

namespace veskon
{

namespace
{
struct SharedLink
{
    int itemId;
    const char* address;
};

// Maps each link item id to its address; linkForItem returns the first entry that matches.
const SharedLink sharedLinks[] {
    { visitWebsiteItem, links::website },
    { youTubeItem, links::youTube },
    { facebookPageItem, links::facebookPage },
    { facebookGroupItem, links::facebookGroup },
    { userAreaItem, links::userArea },
};
} // namespace

void addLogoMenuItems (juce::ComboBox& box)
{
    box.addItem ("Visit Veskon Website", visitWebsiteItem);
    box.addItem ("Open Online Manual", onlineManualItem);
    box.addSeparator();

    juce::PopupMenu online;
    online.addItem (youTubeItem, "Veskon YouTube");
    online.addItem (facebookPageItem, "Facebook Page");
    online.addItem (facebookGroupItem, "Facebook User Group");
    online.addItem (userAreaItem, "Veskon User Area");
    box.getRootMenu()->addSubMenu ("Veskon Online", online);
    box.addSeparator();

    box.addItem ("About", aboutItem);
    box.addSeparator();
    box.addItem ("Settings", settingsItem);
    box.addSeparator();
}

LinkOpener browserLinkOpener()
{
    return [] (const juce::URL& url)
    { url.launchInDefaultBrowser(); };
}

juce::URL linkForItem (int itemId, const EditorTexts& texts)
{
    // The manual is per product, so it is checked before the shared table.
    if (itemId == onlineManualItem)
        return juce::URL (texts.manualUrl);

    for (const auto& link : sharedLinks)
        if (link.itemId == itemId)
            return juce::URL (link.address);

    return {};
}

bool openLinkForItem (int itemId, const EditorTexts& texts, const LinkOpener& openLink)
{
    const auto url = linkForItem (itemId, texts);

    // An empty URL means the id is not a link, and the caller acts on it instead.
    if (url.isEmpty())
        return false;

    openLink (url);
    return true;
}

} // namespace veskon
