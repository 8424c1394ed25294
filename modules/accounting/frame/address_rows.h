#pragma once
// The captioned rows the customer page and the vendor's first tab share: a
// caption, then a field across the row or a field with another beside it, and
// the contact and address block both lay out alike.

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace accounting {

class CaptionedRows {
public:
    CaptionedRows(QGridLayout* form, QWidget* owner) : m_form(form), m_owner(owner) {}

    void place(const QString& caption, QWidget* left, QWidget* right = nullptr)
    {
        m_form->addWidget(new QLabel(caption, m_owner), m_row, 0);
        m_form->addWidget(left, m_row, 1, 1, right ? 1 : 3);
        if (right)
            m_form->addWidget(right, m_row, 2, 1, 2);
        ++m_row;
    }

    // The fields of the contact and address block, in the order they stand.
    struct Address {
        QWidget* contact;
        QWidget* accountNumber;
        QWidget* address;
        QWidget* address2;
        QWidget* city;
        QWidget* province;
        QWidget* postal;
        QWidget* country;
        QString typeCaption;
        QWidget* type;
        QWidget* phone1;
        QWidget* phone2;
        QWidget* fax;
        QWidget* email;
        QWidget* website;
    };

    void placeAddress(const Address& fields)
    {
        place(QWidget::tr("Contact"), fields.contact);
        place(QWidget::tr("Account #"), fields.accountNumber);
        place(QWidget::tr("Address"), fields.address);
        place(QString(), fields.address2);
        m_form->addWidget(new QLabel(QWidget::tr("City/Prov Postal"), m_owner), m_row, 0);
        m_form->addWidget(fields.city, m_row, 1);
        m_form->addWidget(fields.province, m_row, 2);
        m_form->addWidget(fields.postal, m_row++, 3);
        place(QWidget::tr("Country"), fields.country);
        place(fields.typeCaption, fields.type);
        place(QWidget::tr("Telephone 1"), fields.phone1);
        place(QWidget::tr("Telephone 2"), fields.phone2);
        place(QWidget::tr("Fax"), fields.fax);
        place(QWidget::tr("Email"), fields.email);
        place(QWidget::tr("Website"), fields.website);
    }

    int row() const { return m_row; }

private:
    QGridLayout* m_form;
    QWidget* m_owner;
    int m_row = 0;
};

}  // namespace accounting
