// The program's entry: one window, one instance per user.
#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TForm1 form(TForm1Options{QString(), /*SingleInstance=*/true});
    if (form.StoppedByGuard())
        return 0;
    // Hidden until "Настройки"; its creation reads the autostart entry.
    auto* settings = new TForm2(&form, form.FSaveToDir, form.FDeleteOriginals, form.FOpenOutputDir,
                                form.FStripMetadata);
    form.SetSettingsDialog(settings);
    form.show();
    return app.exec();
}
