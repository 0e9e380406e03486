"""What the tests of kelvadra-ocr's formats with positions share: the list of failed checks,
running a command for its output, and validating an ALTO file against the schema."""
import os
import subprocess

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw).stdout


def alto_invalid(xml_path, xsd):
    """xmllint's complaint about the ALTO file at xml_path against xsd; empty when it is valid.
    The schema's import of the XLink attributes is resolved by the catalog beside it."""
    catalog = dict(os.environ, XML_CATALOG_FILES=os.path.join(os.path.dirname(xsd), "catalog.xml"))
    valid = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", xsd, xml_path],
                           capture_output=True, text=True, env=catalog)
    return "" if valid.returncode == 0 else (valid.stderr[-2000:] or "invalid")
