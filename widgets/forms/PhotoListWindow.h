#pragma once

#include "widgets/forms/ListWindow.h"

namespace widgets {

// A list window of stays with a camera and photographs (visits, vehicle
// stays). The handler names of its camera row, its lists' photograph items
// and its "Excel'e Aktar" buttons are the same in every such window, so they
// are stated once here; each window adds only what is its own.
class PhotoListWindow : public ListWindow {
public:
    using ListWindow::ListWindow;

    void cxButton1Click() { connectCamera(); }
    void cxButton2Click() { takePhoto(); }
    void FotografSil1Click() { deletePhoto(false); }
    void FotografSil2Click() { deletePhoto(true); }
    void FotografAktar1Click() { exportPhoto(false); }
    void FotografAktar2Click() { exportPhoto(true); }
    void cxButton3Click() { exportList(false); }
    void cxButton4Click() { exportList(true); }
};

}  // namespace widgets
