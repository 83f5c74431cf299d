// The main window's frames: sunken frames around the entry boxes on the panel and around the
// row of buttons on the window, drawn again whenever either surface paints.
#include "phone/Phone.h"

#include "look/PanelDrawing.h"
#include "phone/LimitedTextBox.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <initializer_list>

void Phone::Form_Paint()
{
    Picture2->update();
    update();
}

void Phone::PaintPanel()
{
    QPainter painter(Picture2);
    SunkenFrame(painter, tLName);
    SunkenFrame(painter, tFName);
    // The notes box covers the rest of the panel while it is shown.
    if (!tNotes->isHidden())
        return;
    for (const QWidget* box : std::initializer_list<const QWidget*>{
             tCompany, Combo1, tBAddress, tHAddress, tPhone[0], tPhone[1], tFax, tEmail})
        SunkenFrame(painter, box);
}

void Phone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const QWidget* button : {b_Save, b_Del, b_Clear, b_ViewLog, b_Notes, b_Help, b_Exit})
        SunkenFrame(painter, button);
}
