// The program's entry: one window, one instance per user.
#include "Application.h"
#include "Unit1.h"
#if __has_include("Unit2.h")
#include "Unit2.h"
#define QUARVEL_HAS_SETTINGS_DIALOG 1
#endif

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TForm1 form(TForm1Options{QString(), /*SingleInstance=*/true});
    if (form.StoppedByGuard())
        return 0;
#ifdef QUARVEL_HAS_SETTINGS_DIALOG
    // Hidden until "Настройки"; its creation reads the autostart entry.
    auto* settings = new TForm2(&form, form.FSaveToDir, form.FDeleteOriginals, form.FOpenOutputDir);
    form.SetSettingsDialog(settings);
#endif
    form.show();
    return app.exec();
}
