#include "PrintedDocument.h"

const PrintedItem* PrintedPage::find(const QString& name) const
{
    for (const PrintedItem& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QStringList PrintedPage::texts(const QString& name) const
{
    QStringList out;
    for (const PrintedItem& i : items)
        if (i.name == name)
            out << i.text;
    return out;
}

QStringList PrintedDocument::texts(const QString& name) const
{
    QStringList out;
    for (const PrintedPage& p : pages)
        out << p.texts(name);
    return out;
}

QStringList PrintedDocument::allTexts() const
{
    QStringList out;
    for (const PrintedPage& p : pages)
        for (const PrintedItem& i : p.items)
            if (i.visible && i.kind == PrintedItem::Kind::Text)
                out << i.text;
    return out;
}
