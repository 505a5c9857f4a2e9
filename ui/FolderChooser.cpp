#include "FolderChooser.h"

namespace veskon
{

namespace
{
class NativeFolderChoice : public FolderChoice
{
public:
    NativeFolderChoice (const juce::String& title, FolderChosenCallback onChosenToUse)
        : onChosen (std::move (onChosenToUse)),
          // Where the system has no chooser of its own (Linux without zenity
          // or kdialog), the framework's own, also asynchronous.
          chooser (title, juce::File(), juce::String(), juce::FileChooser::isPlatformDialogAvailable())
    {
        chooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                             [this] (const juce::FileChooser& finished)
                             { onChosen (finished.getResult()); });
    }

private:
    FolderChosenCallback onChosen;
    // Destroyed first: that closes its dialog and drops the pending callback.
    juce::FileChooser chooser;
};
} // namespace

FolderChooser nativeFolderChooser()
{
    return [] (const juce::String& title, FolderChosenCallback onChosen) -> std::unique_ptr<FolderChoice>
    { return std::make_unique<NativeFolderChoice> (title, std::move (onChosen)); };
}

AlertLauncher nativeAlertLauncher()
{
    return [] (const juce::MessageBoxOptions& options)
    { juce::NativeMessageBox::showAsync (options, nullptr); };
}

} // namespace veskon
