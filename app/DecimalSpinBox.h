// A number field with decimals that takes both "1.5" and "1,5" whatever the window's language:
// QDoubleSpinBox alone reads the other language's separator as a digit group, so that "1.5" in a
// Russian window silently becomes 15.
#pragma once

#include <QDoubleSpinBox>

class TDecimalSpinBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& pos) const override {
        text = Normalised(text);
        return QDoubleSpinBox::validate(text, pos);
    }
    double valueFromText(const QString& text) const override {
        return QDoubleSpinBox::valueFromText(Normalised(text));
    }
    void fixup(QString& text) const override {
        text = Normalised(text);
        QDoubleSpinBox::fixup(text);
    }

private:
    // Either separator as the field's own decimal point (the values are too small for groups).
    QString Normalised(QString text) const {
        const QString point = locale().decimalPoint();
        text.replace(u'.', point);
        text.replace(u',', point);
        return text;
    }
};
