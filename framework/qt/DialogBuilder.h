#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

#include "DialogTemplate.h"
#include "DialogUnits.h"

namespace framework {

// Finds an icon resource by its number.
using IconLoader = std::function<QIcon(int resource)>;

struct BuiltControl {
  const ControlTemplate* source;
  QWidget* widget;
};

// Makes the template's controls as children of `dialog`, in template order,
// placed by `units`, and chains the tab stops in that same order.
std::vector<BuiltControl> BuildControls(QWidget& dialog, const DialogTemplate& dialogTemplate, const DialogUnits& units,
                                        const IconLoader& icons);

// "&Save" as shown without mnemonic underlining: "Save"; "&&" stays one "&".
QString WithoutMnemonic(const QString& text);

}  // namespace framework
