* Transport problem: two plants ship to three markets at least cost.
* Supplies 350 and 600; demands 325, 300, 275.
NAME          TRANSPORT
ROWS
 N  COST
 L  SEATTLE
 L  SANDIEGO
 G  NEWYORK
 G  CHICAGO
 G  TOPEKA
COLUMNS
    X11       COST           0.225   SEATTLE            1
    X11       NEWYORK            1
    X12       COST           0.153   SEATTLE            1
    X12       CHICAGO            1
    X13       COST           0.162   SEATTLE            1
    X13       TOPEKA             1
    X21       COST           0.225   SANDIEGO           1
    X21       NEWYORK            1
    X22       COST           0.162   SANDIEGO           1
    X22       CHICAGO            1
    X23       COST           0.126   SANDIEGO           1
    X23       TOPEKA             1
RHS
    RHS       SEATTLE          350   SANDIEGO         600
    RHS       NEWYORK          325   CHICAGO          300
    RHS       TOPEKA           275
ENDATA
