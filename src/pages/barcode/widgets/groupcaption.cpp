#include "groupcaption.h"

#include <QGroupBox>

QGroupBox *makeGroupBox(const QString &caption, const QString &name, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    return group;
}

void keepOnlyCaptionBold(QGroupBox *group)
{
    QFont normal = group->font();
    // Set explicitly, or the children would take the caption's weight from the group.
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    group->setFont(bold);
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(normal);
}
