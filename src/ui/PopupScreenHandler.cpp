#include "ui/PopupScreenHandler.h"

void PopupScreenHandler::ShowLoadingScreen(bool show) {
    loadingScreenActive_ = show;
}

void PopupScreenHandler::ShowMiniLoadingScreen(bool show) {
    miniLoaderActive_ = show;
}

void PopupScreenHandler::ResetAllPopups(bool setOrientation) {
    ++resetCount_;
    lastResetSetOrientation_ = setOrientation;
}

bool PopupScreenHandler::IsAnyPopupActive() const {
    return loadingScreenActive_ || miniLoaderActive_;
}
