// DesktopWebPages: the game's web pages on the desktop, which has no web views. The page of
// recommended applications ("OSSM_FILE_NAME", an HTML file among the game's resources) opens in
// the user's browser as a file: address inside the resource root. The title screen's strip of a
// remote page ("http://" + "INTRO_APPLI_URL") cannot be drawn in the game, so it shows nothing:
// each request to show it writes one log line and nothing else. Installed in NativeAccessObjC by
// the desktop services; main thread only.
#pragma once

#include "native/services/NativeWebPages.h"

class DesktopWebPages : public NativeWebPages {
public:
    explicit DesktopWebPages(NativeRequestLog* log);

    void showWebApp(bool show) override;
    void showWebOssm() override;
};
