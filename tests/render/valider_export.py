#!/usr/bin/python3
"""Checks an exported page or picture with real parsers; prints what is wrong, exit 1.

valider_export.py html FICHIER   html5lib in strict mode (any parse error fails), then:
                                 no script, no event handler, no outside resource,
                                 unique ids, every "#id" link lands on an element.
valider_export.py svg FICHIER    expat (well-formed XML), an <svg> root in the SVG
                                 namespace, no script, no outside reference.
"""
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def local(tag):
    return tag.rsplit("}", 1)[-1]


def verifier_elements(racine, fautes):
    ids, liens = {}, []
    for e in racine.iter():
        if not isinstance(e.tag, str):
            continue
        nom = local(e.tag)
        if nom in ("script", "iframe", "object", "embed", "foreignObject", "link", "img", "image"):
            fautes.append("élément interdit : " + nom)
        if nom == "style" and e.text and ("url(" in e.text or "@import" in e.text):
            fautes.append("ressource extérieure dans une feuille de style")
        for attribut, valeur in e.attrib.items():
            a = local(attribut).lower()
            if a.startswith("on"):
                fautes.append("gestionnaire d'événement : " + a)
            if a == "src" or (a == "style" and "url(" in valeur):
                fautes.append("ressource extérieure : " + valeur)
            if a == "href":
                if not valeur.startswith("#"):
                    fautes.append("lien extérieur : " + valeur)
                liens.append(valeur[1:])
            if a == "id":
                if valeur in ids:
                    fautes.append("id en double : " + valeur)
                ids[valeur] = e
    for cible in liens:
        if cible not in ids:
            fautes.append("lien sans cible : #" + cible)


def html(chemin, fautes):
    import html5lib

    analyseur = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    with open(chemin, "rb") as f:
        try:
            document = analyseur.parse(f)
        except html5lib.html5parser.ParseError as e:
            fautes.append("HTML invalide : %s" % e)
            return
    verifier_elements(document, fautes)


def svg(chemin, fautes):
    try:
        racine = ET.parse(chemin).getroot()
    except ET.ParseError as e:
        fautes.append("XML invalide : %s" % e)
        return
    if racine.tag != SVG + "svg":
        fautes.append("racine : " + racine.tag)
    verifier_elements(racine, fautes)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("html", "svg"):
        print(__doc__, file=sys.stderr)
        return 2
    fautes = []
    (html if sys.argv[1] == "html" else svg)(sys.argv[2], fautes)
    for f in fautes[:20]:
        print(f)
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())
