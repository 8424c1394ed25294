<?xml version="1.0" encoding="UTF-8"?>
<!--
  The cheque that ships with Habitrack: a letter-size sheet of the common
  Canadian cheque-on-top form, the cheque in the top 3.5 inches and two stubs
  of 3.75 inches below it, one sheet for each payment. The form carries the
  bank's details, the MICR line and the captions; this prints what changes
  from one cheque to the next, and the office's settings decide the rest:
    cheque_address      not 0: the payee's address under the payee, for a window envelope
    cheque_signature    0, 1 or 2 signature lines
    aso_on_cheque       not 0: "A.S.O." beside "PER" under each signature line
    cheque_gray_box     not 0: no gray box behind the amount
    cheque_amount_top   the amount's distance from the top of the sheet, in centimetres
    cheque_amount_left  the amount's distance from the left of the sheet, in centimetres
  The document holds each payment (Payment) and, apart from them, the lines
  each pays (expenseentry, by RecordID), as the field file fields.txt selects them.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:fo="http://www.w3.org/1999/XSL/Format">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="options" select="/Habitrack2/Options"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <!-- Lines a stub has room for; more are counted on the last line. -->
  <xsl:variable name="stubLines" select="8"/>

  <!-- A switch of the settings: a number other than 0. -->
  <xsl:template name="switch">
    <xsl:param name="value"/>
    <xsl:value-of select="string(number($value)) != 'NaN' and number($value) != 0"/>
  </xsl:template>

  <!-- A setting in centimetres kept within [low, high]; the default when it is no number. -->
  <xsl:template name="centimetres">
    <xsl:param name="value"/>
    <xsl:param name="default"/>
    <xsl:param name="low"/>
    <xsl:param name="high"/>
    <xsl:variable name="n" select="number($value)"/>
    <xsl:choose>
      <xsl:when test="string($n) = 'NaN'"><xsl:value-of select="$default"/></xsl:when>
      <xsl:when test="$n &lt; $low"><xsl:value-of select="$low"/></xsl:when>
      <xsl:when test="$n &gt; $high"><xsl:value-of select="$high"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:variable name="showAddress">
    <xsl:call-template name="switch"><xsl:with-param name="value" select="$options/cheque_address"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="showAso">
    <xsl:call-template name="switch"><xsl:with-param name="value" select="$options/aso_on_cheque"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="hideGrayBox">
    <xsl:call-template name="switch"><xsl:with-param name="value" select="$options/cheque_gray_box"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="signatureSetting" select="number($options/cheque_signature)"/>
  <xsl:variable name="signatureLines">
    <xsl:choose>
      <xsl:when test="string($signatureSetting) = 'NaN'">2</xsl:when>
      <xsl:when test="$signatureSetting &lt; 1">0</xsl:when>
      <xsl:when test="$signatureSetting &lt; 2">1</xsl:when>
      <xsl:otherwise>2</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <!-- The amount's box stays on the cheque, whatever the settings say. -->
  <xsl:variable name="amountTop">
    <xsl:call-template name="centimetres">
      <xsl:with-param name="value" select="$options/cheque_amount_top"/>
      <xsl:with-param name="default" select="3.4"/>
      <xsl:with-param name="low" select="0"/>
      <xsl:with-param name="high" select="8"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="amountLeft">
    <xsl:call-template name="centimetres">
      <xsl:with-param name="value" select="$options/cheque_amount_left"/>
      <xsl:with-param name="default" select="16.9"/>
      <xsl:with-param name="low" select="0"/>
      <xsl:with-param name="high" select="17.2"/>
    </xsl:call-template>
  </xsl:variable>

  <!-- Words of 1 to 19. -->
  <xsl:template name="small">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 1">one</xsl:when>
      <xsl:when test="$n = 2">two</xsl:when>
      <xsl:when test="$n = 3">three</xsl:when>
      <xsl:when test="$n = 4">four</xsl:when>
      <xsl:when test="$n = 5">five</xsl:when>
      <xsl:when test="$n = 6">six</xsl:when>
      <xsl:when test="$n = 7">seven</xsl:when>
      <xsl:when test="$n = 8">eight</xsl:when>
      <xsl:when test="$n = 9">nine</xsl:when>
      <xsl:when test="$n = 10">ten</xsl:when>
      <xsl:when test="$n = 11">eleven</xsl:when>
      <xsl:when test="$n = 12">twelve</xsl:when>
      <xsl:when test="$n = 13">thirteen</xsl:when>
      <xsl:when test="$n = 14">fourteen</xsl:when>
      <xsl:when test="$n = 15">fifteen</xsl:when>
      <xsl:when test="$n = 16">sixteen</xsl:when>
      <xsl:when test="$n = 17">seventeen</xsl:when>
      <xsl:when test="$n = 18">eighteen</xsl:when>
      <xsl:when test="$n = 19">nineteen</xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- Words of the tens 2 to 9. -->
  <xsl:template name="tens">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 2">twenty</xsl:when>
      <xsl:when test="$n = 3">thirty</xsl:when>
      <xsl:when test="$n = 4">forty</xsl:when>
      <xsl:when test="$n = 5">fifty</xsl:when>
      <xsl:when test="$n = 6">sixty</xsl:when>
      <xsl:when test="$n = 7">seventy</xsl:when>
      <xsl:when test="$n = 8">eighty</xsl:when>
      <xsl:when test="$n = 9">ninety</xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A whole number of at least 1 in words, lower case: "one thousand two hundred thirty-four". -->
  <xsl:template name="words">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n &gt;= 1000000000">
        <xsl:call-template name="scaled">
          <xsl:with-param name="n" select="$n"/>
          <xsl:with-param name="scale" select="1000000000"/>
          <xsl:with-param name="name" select="'billion'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$n &gt;= 1000000">
        <xsl:call-template name="scaled">
          <xsl:with-param name="n" select="$n"/>
          <xsl:with-param name="scale" select="1000000"/>
          <xsl:with-param name="name" select="'million'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$n &gt;= 1000">
        <xsl:call-template name="scaled">
          <xsl:with-param name="n" select="$n"/>
          <xsl:with-param name="scale" select="1000"/>
          <xsl:with-param name="name" select="'thousand'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$n &gt;= 100">
        <xsl:call-template name="scaled">
          <xsl:with-param name="n" select="$n"/>
          <xsl:with-param name="scale" select="100"/>
          <xsl:with-param name="name" select="'hundred'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$n &gt;= 20">
        <xsl:call-template name="tens"><xsl:with-param name="n" select="floor($n div 10)"/></xsl:call-template>
        <xsl:if test="$n mod 10 != 0">
          <xsl:text>-</xsl:text>
          <xsl:call-template name="small"><xsl:with-param name="n" select="$n mod 10"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="small"><xsl:with-param name="n" select="$n"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "<words of n div scale> <name>" and the words of what is left. -->
  <xsl:template name="scaled">
    <xsl:param name="n"/>
    <xsl:param name="scale"/>
    <xsl:param name="name"/>
    <xsl:call-template name="words"><xsl:with-param name="n" select="floor($n div $scale)"/></xsl:call-template>
    <xsl:value-of select="concat(' ', $name)"/>
    <xsl:if test="$n mod $scale != 0">
      <xsl:text> </xsl:text>
      <xsl:call-template name="words"><xsl:with-param name="n" select="$n mod $scale"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- An amount in words as a cheque writes it: "One thousand two hundred thirty-four and 56/100". -->
  <xsl:template name="amountInWords">
    <xsl:param name="amount"/>
    <xsl:variable name="cents" select="round(($amount * 100) * (1 - 2 * ($amount &lt; 0)))"/>
    <xsl:variable name="dollars" select="floor($cents div 100)"/>
    <xsl:variable name="text">
      <xsl:if test="$amount &lt; 0">minus </xsl:if>
      <xsl:choose>
        <xsl:when test="$dollars = 0">zero</xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="words"><xsl:with-param name="n" select="$dollars"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:value-of select="concat(' and ', format-number($cents mod 100, '00'), '/100')"/>
    </xsl:variable>
    <xsl:value-of select="concat(translate(substring($text, 1, 1), $lower, $upper), substring($text, 2))"/>
  </xsl:template>

  <!-- A payment's amount as a number; no bank line reads as 0. -->
  <xsl:template name="amountOf">
    <xsl:param name="payment"/>
    <xsl:variable name="n" select="number($payment/ChequeAmount)"/>
    <xsl:choose>
      <xsl:when test="string($n) = 'NaN'">0</xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/">
    <fo:root font-family="Helvetica" font-size="10pt">
      <fo:layout-master-set>
        <fo:simple-page-master master-name="sheet" page-width="8.5in" page-height="11in" margin="0in">
          <fo:region-body margin="0in"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <xsl:choose>
        <xsl:when test="/Habitrack2/Payment">
          <xsl:apply-templates select="/Habitrack2/Payment"/>
        </xsl:when>
        <!-- A sheet that says so, rather than a processor's error about an empty document. -->
        <xsl:otherwise>
          <fo:page-sequence master-reference="sheet">
            <fo:flow flow-name="xsl-region-body">
              <fo:block margin="1in">No payment was found for this cheque.</fo:block>
            </fo:flow>
          </fo:page-sequence>
        </xsl:otherwise>
      </xsl:choose>
    </fo:root>
  </xsl:template>

  <xsl:template match="Payment">
    <xsl:variable name="amount">
      <xsl:call-template name="amountOf"><xsl:with-param name="payment" select="."/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="figures" select="format-number($amount, '#,##0.00')"/>
    <xsl:variable name="words">
      <xsl:call-template name="amountInWords"><xsl:with-param name="amount" select="$amount"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="lines" select="/Habitrack2/expenseentry[RecordID = current()/ID]"/>
    <fo:page-sequence master-reference="sheet">
      <fo:flow flow-name="xsl-region-body">
        <!-- The cheque. -->
        <fo:block-container absolute-position="absolute" top="0.55in" left="6.2in" width="2in" height="0.5in">
          <fo:block font-size="11pt" letter-spacing="1pt"><xsl:value-of select="Date"/></fo:block>
          <fo:block font-size="5pt" letter-spacing="1.5pt">Y Y Y Y - M M - D D</fo:block>
        </fo:block-container>
        <fo:block-container absolute-position="absolute" top="1.0in" left="0.5in" width="5.9in" height="0.3in"
                            overflow="hidden">
          <!-- One line whatever the amount, its rest filled so nothing can be written after the words. -->
          <fo:block font-size="10pt" text-align-last="justify">
            <xsl:if test="string-length($words) &gt; 72">
              <xsl:attribute name="font-size">8pt</xsl:attribute>
            </xsl:if>
            <xsl:value-of select="$words"/>
            <xsl:text> </xsl:text>
            <fo:leader leader-pattern="use-content">*</fo:leader>
          </fo:block>
        </fo:block-container>
        <fo:block-container absolute-position="absolute" top="{$amountTop}cm" left="{$amountLeft}cm" width="1.5in"
                            height="0.3in" display-align="center">
          <xsl:if test="$hideGrayBox != 'true'">
            <xsl:attribute name="background-color">#D0D0D0</xsl:attribute>
          </xsl:if>
          <fo:block font-size="12pt" font-weight="bold" text-align="end" margin-right="0.08in">
            <xsl:value-of select="concat('**', $figures)"/>
          </fo:block>
        </fo:block-container>
        <fo:block-container absolute-position="absolute" top="1.45in" left="0.9in" width="4.4in" height="1.1in"
                            overflow="hidden">
          <fo:block font-size="11pt" font-weight="bold"><xsl:value-of select="Name"/></fo:block>
          <xsl:if test="$showAddress = 'true'">
            <fo:block font-size="10pt" linefeed-treatment="preserve">
              <xsl:value-of select="translate(Address, '&#13;', '')"/>
            </fo:block>
          </xsl:if>
        </fo:block-container>
        <fo:block-container absolute-position="absolute" top="2.85in" left="0.5in" width="4in" height="0.3in"
                            overflow="hidden">
          <fo:block font-size="9pt" wrap-option="no-wrap"><xsl:value-of select="Memo"/></fo:block>
        </fo:block-container>
        <xsl:if test="$signatureLines &gt; 0">
          <fo:block-container absolute-position="absolute" top="2.15in" left="5.0in" width="3.1in" height="1.3in">
            <fo:block font-size="9pt" font-weight="bold" wrap-option="no-wrap"><xsl:value-of select="CompanyName"/></fo:block>
            <xsl:call-template name="signatureLine"/>
            <xsl:if test="$signatureLines &gt; 1">
              <xsl:call-template name="signatureLine"/>
            </xsl:if>
          </fo:block-container>
        </xsl:if>

        <!-- The stubs: the payee's and the office's. -->
        <xsl:call-template name="stub">
          <xsl:with-param name="top" select="3.5"/>
          <xsl:with-param name="lines" select="$lines"/>
          <xsl:with-param name="figures" select="$figures"/>
        </xsl:call-template>
        <xsl:call-template name="stub">
          <xsl:with-param name="top" select="7.25"/>
          <xsl:with-param name="lines" select="$lines"/>
          <xsl:with-param name="figures" select="$figures"/>
        </xsl:call-template>
        <fo:block/>
      </fo:flow>
    </fo:page-sequence>
  </xsl:template>

  <xsl:template name="signatureLine">
    <fo:block space-before="0.3in" border-top="0.5pt solid black" font-size="7pt" padding-top="1pt">
      <xsl:text>PER</xsl:text>
      <xsl:if test="$showAso = 'true'"><xsl:text> A.S.O.</xsl:text></xsl:if>
    </fo:block>
  </xsl:template>

  <xsl:template name="stub">
    <xsl:param name="top"/>
    <xsl:param name="lines"/>
    <xsl:param name="figures"/>
    <fo:block-container absolute-position="absolute" top="{$top + 0.3}in" left="0.5in" width="7.5in" height="3.15in"
                        overflow="hidden" font-size="9pt">
      <fo:table table-layout="fixed" width="7.5in">
        <fo:table-column column-width="4.5in"/>
        <fo:table-column column-width="3in"/>
        <fo:table-body>
          <fo:table-row>
            <fo:table-cell><fo:block font-weight="bold"><xsl:value-of select="CompanyName"/></fo:block></fo:table-cell>
            <fo:table-cell>
              <fo:block text-align="end">
                <xsl:if test="normalize-space(ItemNumber) != ''">
                  <xsl:value-of select="concat('Cheque #', ItemNumber)"/>
                </xsl:if>
              </fo:block>
            </fo:table-cell>
          </fo:table-row>
          <fo:table-row>
            <fo:table-cell><fo:block><xsl:value-of select="Name"/></fo:block></fo:table-cell>
            <fo:table-cell>
              <fo:block text-align="end"><xsl:value-of select="concat(Date, '    $', $figures)"/></fo:block>
            </fo:table-cell>
          </fo:table-row>
        </fo:table-body>
      </fo:table>
      <fo:table table-layout="fixed" width="7.5in" space-before="0.12in">
        <fo:table-column column-width="1.1in"/>
        <fo:table-column column-width="1in"/>
        <fo:table-column column-width="4.1in"/>
        <fo:table-column column-width="1.3in"/>
        <fo:table-header>
          <fo:table-row font-weight="bold" border-bottom="0.5pt solid black">
            <fo:table-cell><fo:block>Invoice</fo:block></fo:table-cell>
            <fo:table-cell><fo:block>Date</fo:block></fo:table-cell>
            <fo:table-cell><fo:block>Description</fo:block></fo:table-cell>
            <fo:table-cell><fo:block text-align="end">Amount</fo:block></fo:table-cell>
          </fo:table-row>
        </fo:table-header>
        <fo:table-body>
          <xsl:for-each select="$lines[position() &lt;= $stubLines]">
            <fo:table-row>
              <fo:table-cell><fo:block wrap-option="no-wrap"><xsl:value-of select="InvoiceNumber"/></fo:block></fo:table-cell>
              <fo:table-cell><fo:block wrap-option="no-wrap"><xsl:value-of select="InvoiceDate"/></fo:block></fo:table-cell>
              <fo:table-cell>
                <fo:block wrap-option="no-wrap">
                  <xsl:choose>
                    <xsl:when test="string(InvoiceText) != ''"><xsl:value-of select="InvoiceText"/></xsl:when>
                    <xsl:when test="string(PendingInvoiceText) != ''"><xsl:value-of select="PendingInvoiceText"/></xsl:when>
                    <xsl:otherwise><xsl:value-of select="Description"/></xsl:otherwise>
                  </xsl:choose>
                </fo:block>
              </fo:table-cell>
              <fo:table-cell>
                <fo:block text-align="end"><xsl:value-of select="format-number(number(LineAmount), '#,##0.00')"/></fo:block>
              </fo:table-cell>
            </fo:table-row>
          </xsl:for-each>
          <xsl:if test="count($lines) &gt; $stubLines">
            <fo:table-row>
              <fo:table-cell number-columns-spanned="4">
                <fo:block font-style="italic">
                  <xsl:value-of select="concat('and ', count($lines) - $stubLines, ' more lines')"/>
                </fo:block>
              </fo:table-cell>
            </fo:table-row>
          </xsl:if>
          <xsl:if test="not($lines)">
            <fo:table-row><fo:table-cell number-columns-spanned="4"><fo:block/></fo:table-cell></fo:table-row>
          </xsl:if>
        </fo:table-body>
      </fo:table>
      <xsl:if test="normalize-space(Memo) != ''">
        <fo:block space-before="0.12in"><xsl:value-of select="concat('Memo: ', Memo)"/></fo:block>
      </xsl:if>
    </fo:block-container>
  </xsl:template>
</xsl:stylesheet>
